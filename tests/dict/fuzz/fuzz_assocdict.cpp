// AssocDict32's two files from arbitrary bytes: the first byte picks the base data or the learned
// pairs. A file is rejected or every lookup stays inside it and inside the caller's capacity;
// learned pairs, intact or what was kept of a damaged file, read back from their own
// serialisation unchanged, and an intact file is its own serialisation.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "assoc_dict.h"

namespace assoc = scv::assoc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> file(data + 1, data + size);
  const uint16_t codes[] = {0xD6D0, 0xB9FA, 0xB0A1, 0xFEFE, 0x8140};
  if (data[0] & 1) {
    assoc::LearnedPairs pairs;
    const bool intact = pairs.Parse(file.data(), file.size());
    std::vector<uint8_t> again = pairs.Serialize();
    // (An intact version 1 file is rewritten in the current version; the reserved word is
    // written as 0.)
    const bool current = file.size() > 8 && file[8] == assoc::LearnedPairs::kVersion;
    std::vector<uint8_t> expected = file;
    if (expected.size() >= 24) std::fill(expected.begin() + 20, expected.begin() + 24, 0);
    if (intact && current && again != expected) std::abort();
    assoc::LearnedPairs reread;
    if (!reread.Parse(again.data(), again.size()) || reread.Serialize() != again) std::abort();
    for (uint16_t c : codes) pairs.Partners(c, assoc::kPreceding);
    return 0;
  }
  assoc::Dictionary dict;
  if (!dict.LoadBaseFromBytes(file.data(), file.size())) return 0;
  for (uint16_t c : codes)
    for (int capacity : {1, 2, 3, 9, 500})
      for (int direction : {0, 1}) {
        std::vector<char> out(static_cast<size_t>(capacity));
        dict.GetWords(c, out.data(), capacity, direction);
      }
  return 0;
}
