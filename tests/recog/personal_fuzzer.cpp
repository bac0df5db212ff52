// Arbitrary sample records behind a well-formed header (right magic, version and checksum): the
// reader must refuse what does not add up without reading beyond the file, whatever it accepts
// must be written back byte for byte, and what it keeps of a damaged file is read back intact.
#include <cstdint>
#include <cstring>
#include <vector>

#include "screcog_model.h"
#include "screcog_personal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using screcog::PersonalStore;
  if (size < 2) return 0;
  std::vector<uint8_t> file(PersonalStore::kHeaderSize + size - 2);
  const char magic[8] = {'S', 'C', 'V', 'P', 'E', 'R', 'S', 'N'};
  std::memcpy(file.data(), magic, 8);
  auto put = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<uint8_t>(v >> (8 * k));
  };
  put(8, PersonalStore::kVersion);
  put(12, static_cast<uint32_t>(data[0] | data[1] << 8) % (PersonalStore::kMaxSamples + 2));
  if (size > 2) std::memcpy(file.data() + PersonalStore::kHeaderSize, data + 2, size - 2);
  put(16, screcog::Crc32(file.data() + PersonalStore::kHeaderSize, size - 2));
  PersonalStore store;
  const bool intact = store.Parse(file.data(), file.size());
  const std::vector<uint8_t> again = store.Serialize();
  if (intact && again != file) __builtin_trap();
  PersonalStore reread;
  if (!reread.Parse(again.data(), again.size()) || reread.Serialize() != again) __builtin_trap();
  return 0;
}
