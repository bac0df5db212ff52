#include "user_word_file.h"

#include "data_file.h"

namespace scv::userword {

size_t EntryCount(const uint8_t* data, size_t size, CountRule rule) {
  if (size < 2) return 0;
  const unsigned raw = data[0] | (data[1] << 8);
  // Read as a signed 16-bit number, 0x8000 and above would be negative and count as none; the
  // bytes 34 12 give 0x1234, 4660 entries.
  if (rule == CountRule::kSigned && raw >= 0x8000) return 0;
  return raw;
}

std::string_view ClipWord(std::string_view word) {
  if (word.size() <= kMaxWordBytes) return word;
  size_t keep = 0;
  while (keep < word.size()) {
    // A byte from 0x80 up begins a two-byte character, so the cut never splits a pair: with one
    // byte of room left, the pair is dropped whole.
    size_t step = static_cast<unsigned char>(word[keep]) >= 0x80 ? 2 : 1;
    if (keep + step > kMaxWordBytes) break;
    keep += step;
  }
  return word.substr(0, keep);
}

bool IsStorableWord(std::string_view word) {
  return word.size() <= kMaxWordBytes && word.find('\n') == std::string_view::npos &&
         word.find('\0') == std::string_view::npos;
}

bool IsTrustedWord(std::string_view word) {
  if (word.size() > kMaxWordBytes) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    if (c >= 0x20 && c <= 0x7E) continue;
    if (c == 0x80) continue;
    if (c < 0x81 || c > 0xFE || i + 1 == word.size()) return false;
    const unsigned char t = static_cast<unsigned char>(word[++i]);
    if (t < 0x40 || t > 0xFE || t == 0x7F) return false;
  }
  return true;
}

std::vector<std::string> ParseWords(const uint8_t* data, size_t size, bool* damaged) {
  std::vector<std::string> words;
  bool spoilt = size == 1;
  size_t end = 2;  // where the counted lines end
  const size_t visited =
      ForEachEntry(data, size, CountRule::kUnsigned, [&](const uint8_t* p, size_t n) {
        const std::string_view line(reinterpret_cast<const char*>(p), n);
        const std::string_view word = ClipWord(line);
        end = static_cast<size_t>(p - data) + n + 1;
        if (word.size() != line.size() || !IsTrustedWord(word)) spoilt = true;
        if (IsTrustedWord(word)) words.emplace_back(word);
        return true;
      });
  if (size >= 2 && (visited != EntryCount(data, size, CountRule::kUnsigned) || end < size))
    spoilt = true;
  if (damaged) *damaged = spoilt;
  return words;
}

bool SerializeWords(const std::vector<std::string>& words, std::vector<uint8_t>& out) {
  out.clear();
  size_t total = 2;
  for (const std::string& w : words) {
    // Every word is checked before the first byte is written, so failure leaves `out` empty. The
    // words "ab" and "c" take 2 + 3 + 2 = 7 bytes.
    if (!IsStorableWord(w)) return false;
    total += w.size() + 1;
  }
  out.reserve(total);
  out.push_back(static_cast<uint8_t>(words.size() & 0xFF));
  out.push_back(static_cast<uint8_t>((words.size() >> 8) & 0xFF));
  for (const std::string& w : words) {
    out.insert(out.end(), w.begin(), w.end());
    out.push_back('\n');
  }
  return true;
}

bool AppendToContents(std::vector<uint8_t>& contents, std::string_view word) {
  if (!IsStorableWord(word)) return false;
  unsigned count = contents.size() < 2 ? 0 : contents[0] | (contents[1] << 8);
  count = (count + 1) & 0xFFFF;
  // Empty or one-byte contents count as an empty list and get a header first.
  if (contents.size() < 2) contents.resize(2);
  contents[0] = static_cast<uint8_t>(count & 0xFF);
  contents[1] = static_cast<uint8_t>(count >> 8);
  contents.insert(contents.end(), word.begin(), word.end());
  contents.push_back('\n');
  return true;
}

FileResult ReadWords(const std::string& path, std::vector<std::string>& words, bool* damaged,
                     std::vector<uint8_t>* bytes) {
  words.clear();
  if (damaged) *damaged = false;
  std::vector<uint8_t> data;
  switch (ReadWholeFile(path, data)) {
    case ReadStatus::kOk:
      words = ParseWords(data.data(), data.size(), damaged);
      if (bytes) *bytes = std::move(data);
      return FileResult::kOk;
    case ReadStatus::kMissing:
      return FileResult::kMissing;
    default:
      return FileResult::kFailed;
  }
}

bool SaveWords(const std::string& path, const std::vector<std::string>& words) {
  std::vector<uint8_t> data;
  if (!SerializeWords(words, data)) return false;
  return ReplaceFileContents(path, data.data(), data.size());
}

bool AppendWord(const std::string& path, std::string_view word) {
  if (!IsStorableWord(word)) return false;
  std::vector<uint8_t> data;
  ReadStatus status = ReadWholeFile(path, data);
  // An existing file that cannot be read must not be replaced by one holding only the new word.
  if (status != ReadStatus::kOk && status != ReadStatus::kMissing) return false;
  if (!AppendToContents(data, word)) return false;
  return ReplaceFileContents(path, data.data(), data.size());
}

}  // namespace scv::userword
