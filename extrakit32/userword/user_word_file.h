// The user word file "selfdef.dat": a 16-bit count, then the words, each ended by a line feed.
// ExtraKit32 writes it (the user word dialog saves it whole, AddNewWord appends) and reads it for
// the dialog; WordChain32 reads it for association words. Both sides use this one reader/writer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace scv::userword {

inline constexpr char kFileName[] = "selfdef.dat";
inline constexpr size_t kMaxWordBytes = 255;

// How a reader takes the count at offset 0. The dialog reads it unsigned; the association reader
// reads it signed, so 0 and 32,768 and above mean "no entries".
enum class CountRule { kUnsigned, kSigned };

size_t EntryCount(const uint8_t* data, size_t size, CountRule rule);

// Calls visit(bytes, length) for each entry in file order (without its line feed), as many as the
// count says but never past the end of the data: a last entry without a line feed ends there, and
// a count larger than the lines present simply yields fewer entries. `visit` returns false to
// stop early. Returns the number of entries visited.
template <typename Visit>
size_t ForEachEntry(const uint8_t* data, size_t size, CountRule rule, Visit&& visit) {
  size_t count = EntryCount(data, size, rule);
  size_t pos = 2;
  size_t visited = 0;
  while (visited < count && pos < size) {
    const void* lf = std::memchr(data + pos, '\n', size - pos);
    size_t end = lf ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - data) : size;
    ++visited;
    if (!visit(data + pos, end - pos)) break;
    pos = end + 1;
  }
  return visited;
}

// The longest prefix of `word` of at most kMaxWordBytes that does not split a double-byte
// character, so a line longer than the format allows never overruns a word buffer.
std::string_view ClipWord(std::string_view word);

// A word the file can hold: at most kMaxWordBytes, no line feed, no zero byte.
bool IsStorableWord(std::string_view word);

// A word as the file's writers store it: at most kMaxWordBytes of GBK text (printable ASCII, the
// single byte 0x80, or a lead byte 0x81..0xFE with a trail byte 0x40..0xFE other than 0x7F).
bool IsTrustedWord(std::string_view word);

// The dialog's reading: the count unsigned, each line clipped by ClipWord. `damaged`, when given,
// tells whether the file holds what no writer of ours leaves and a rewrite would lose: a count
// other than the number of lines, bytes after the counted lines, a line that is no trusted word
// (such a line is left out) or one clipped. A file of no bytes, or whose last line lacks only its
// line feed, is not damaged.
std::vector<std::string> ParseWords(const uint8_t* data, size_t size, bool* damaged = nullptr);

// The dialog's save: the low 16 bits of the number of words, then each word and a line feed.
// Returns false, and leaves `out` empty, when a word cannot be stored.
bool SerializeWords(const std::vector<std::string>& words, std::vector<uint8_t>& out);

// AddNewWord's append applied to the current contents (empty when there is no file): the count
// plus one, wrapping from 65,535 to 0 (a file shorter than 2 bytes counts 0), then the word and a
// line feed at the end.
bool AppendToContents(std::vector<uint8_t>& contents, std::string_view word);

enum class FileResult { kOk, kMissing, kFailed };

// Reads the file for the dialog. kMissing and kFailed leave `words` empty. `damaged` and `bytes`,
// when given, receive ParseWords's verdict and the file as read, to be kept aside.
FileResult ReadWords(const std::string& path, std::vector<std::string>& words,
                     bool* damaged = nullptr, std::vector<uint8_t>* bytes = nullptr);
// Writes the whole file; false when nothing was written (bad word, no rights, full disk).
bool SaveWords(const std::string& path, const std::vector<std::string>& words);
// Appends one word, creating the file with count 1 when there is none. False, with the file
// unchanged, when the word cannot be stored or the existing file cannot be read or replaced.
bool AppendWord(const std::string& path, std::string_view word);

}  // namespace scv::userword
