// Arbitrary model tables behind a well-formed header (right magic, version, size and checksum):
// the reader must refuse what does not add up without reading beyond the file, and whatever it
// accepts must be usable for recognition.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "screcog_engine.h"
#include "screcog_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(screcog::kModelHeaderSize + size);
  const char magic[8] = {'S', 'C', 'R', 'E', 'C', 'O', 'G', 0};
  std::memcpy(file.data(), magic, 8);
  auto put = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<uint8_t>(v >> (8 * k));
  };
  put(8, screcog::kModelVersion);
  put(12, static_cast<uint32_t>(file.size()));
  if (size > 0) std::memcpy(file.data() + screcog::kModelHeaderSize, data, size);
  put(16, screcog::Crc32(file.data() + screcog::kModelHeaderSize, size));
  std::string error;
  auto engine = screcog::Engine::LoadFromMemory(file.data(), file.size(), &error);
  if (engine) {
    const int16_t points[] = {10, 10, 60, 12, -1, 0, 30, 0, 32, 70, -1, 0, -1, -1};
    char slot[514];
    engine->Recognize(points, sizeof points / 4, 7, true, slot, sizeof slot);
  }
  return 0;
}
