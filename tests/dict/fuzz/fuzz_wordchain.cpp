// "wordchain.idx", "wordchain.dat" and "selfdef.dat" (as the association reader takes it) from
// one input: two 16-bit lengths, the index, the user file, then the text. Every lookup must stay
// inside the three blocks and the result area, and agree with its own count byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "think_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  size_t index_size = (data[0] | (data[1] << 8)) % (size - 3);
  size_t user_size = (data[2] | (data[3] << 8)) % (size - 4 - index_size + 1);
  const uint8_t* p = data + 4;
  const uint8_t* end = data + size;
  std::vector<uint8_t> index(p, p + index_size);
  p += index_size;
  std::vector<uint8_t> user(p, p + user_size);
  p += user_size;
  std::vector<uint8_t> text(p, end);

  scv::ThinkData think;
  think.SetSystemData(index, text);
  if (user_size) think.SetUserWords(user);
  std::vector<uint16_t> codes = {0xD6D0, 0xB0A1, 0, 0xFFFF};
  for (size_t i = 0; i + 1 < index.size() && codes.size() < 64; i += 8)
    codes.push_back(static_cast<uint16_t>(index[i] | (index[i + 1] << 8)));
  for (size_t i = 2; i + 1 < user.size() && codes.size() < 96; i += 3)
    codes.push_back(static_cast<uint16_t>(user[i] << 8 | user[i + 1]));
  for (uint16_t c : codes) {
    const scv::AssociationResult* r = think.Lookup(c);
    if (!r) continue;
    if (r->size > scv::AssociationResult::kTextArea || r->text[r->size] != 0) std::abort();
    size_t lines = 0;
    for (size_t i = 0; i < r->size; ++i) lines += r->text[i] == '\n';
    if (lines != r->count) std::abort();
  }
  return 0;
}
