// "pinyin.dat" from arbitrary bytes: the load either rejects the file or every lookup stays
// inside the pool and inside the caller's max_len + 1 bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pinyin_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  scv::PinYinTable table;
  if (!table.LoadFromBytes(data, size)) return 0;
  std::vector<uint32_t> characters = {0xD0D6, 0xA1B0, 0xFEFE, 0, 0xFFFF};
  for (size_t i = 0; i < table.record_count() && i < 64; ++i)
    characters.push_back(data[2 + 7 * i + 1] | (data[2 + 7 * i] << 8));
  for (uint32_t c : characters)
    for (int max_len : {0, 1, 2, 5, 40, 1000}) {
      std::vector<char> out(static_cast<size_t>(max_len) + 1);  // exactly what the caller owns
      table.Lookup(c, out.data(), max_len);
    }
  return 0;
}
