// "selfdef.dat" from arbitrary bytes through both readers and both writers: reading never passes
// the end of the data, words never exceed the line buffer, and what the writers accept reads back
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "user_word_file.h"

namespace uw = scv::userword;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Keep the bytes in a block of their own size so reading past the end is caught.
  std::vector<uint8_t> file(data, data + size);
  std::vector<std::string> words = uw::ParseWords(file.data(), file.size());
  for (const std::string& w : words)
    if (w.size() > uw::kMaxWordBytes) std::abort();
  size_t entries = uw::ForEachEntry(file.data(), file.size(), uw::CountRule::kSigned,
                                    [](const uint8_t*, size_t) { return true; });
  if (entries > uw::EntryCount(file.data(), file.size(), uw::CountRule::kSigned)) std::abort();

  std::vector<uint8_t> saved;
  if (uw::SerializeWords(words, saved)) {
    if (uw::ParseWords(saved.data(), saved.size()) != words) std::abort();
    if (!words.empty() && uw::AppendToContents(saved, words.front())) {
      std::vector<std::string> more = uw::ParseWords(saved.data(), saved.size());
      if (words.size() < 65535 && (more.size() != words.size() + 1 || more.back() != words.front()))
        std::abort();
    }
  }
  return 0;
}
