// The association data of WordChain32: "wordchain.idx", "wordchain.dat" and the user words of
// "selfdef.dat" held in memory, and the lookup that turns one GBK character into its list of
// association words, user words first. Portable; the popup window sits on top of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scv {

// The words found for one character: the count, then each word followed by a line feed.
struct AssociationResult {
  static constexpr size_t kTextArea = 2047;
  uint8_t count = 0;
  char text[kTextArea + 1] = {};  // NUL after the last line feed
  size_t size = 0;                // bytes of `text` in use
};

class ThinkData {
 public:
  static constexpr const char* kTextFile = "wordchain.dat";
  static constexpr const char* kIndexFile = "wordchain.idx";
  static constexpr size_t kIndexRecordSize = 8;
  static constexpr size_t kMaxWordBytes = 127;
  static constexpr size_t kMaxWords = 255;

  // `folder` is where the three files are opened; empty means the current directory, where the
  // library opens them by bare name. `user_words` names "selfdef.dat" elsewhere when not empty.
  explicit ThinkData(std::string folder = std::string(), std::string user_words = std::string())
      : m_folder(std::move(folder)), user_words_(std::move(user_words)) {}

  // Reads the three files; true when the user words or both system files were read.
  bool Load();
  // Reads "selfdef.dat" again; when it cannot be read, the previous user words stay.
  void ReloadUserWords();

  // The same from bytes (tests, fuzzing). SetSystemData keeps nothing, and returns false, when the
  // index is shorter than its count says, its codes are not strictly ascending or an offset falls
  // outside the text.
  bool SetSystemData(std::vector<uint8_t> index_file, std::vector<uint8_t> text_file);
  void SetUserWords(std::vector<uint8_t> selfdef_file);
  void Clear();

  bool loaded() const { return m_loaded; }
  int index_count() const { return index_count_; }
  int last_user_count() const { return user_count_; }

  // The words of the character whose code is lead byte * 256 + trail byte, or nullptr for
  // "nothing" (also when its record lists no words). User entries starting with the character come
  // first, in file order, then the words of the character's index record, at most as many as its
  // word count says. A word longer than kMaxWordBytes is left out; the list stops before the word
  // that would be word kMaxWords + 1 or would not fit the text area. The result stays valid until
  // the next lookup.
  const AssociationResult* Lookup(uint16_t code);

 private:
  std::string UserWordsPath() const;
  bool AddWord(const uint8_t* word, size_t length);
  uint16_t IndexCode(int i) const;
  int64_t IndexOffset(int i) const;

  std::string m_folder;
  std::string user_words_;
  std::vector<uint8_t> m_index;  // the records only, without the count
  std::vector<uint8_t> m_text;
  std::vector<uint8_t> m_user;
  bool has_index_ = false;
  bool has_user_ = false;
  int index_count_ = 0;
  bool m_loaded = false;
  int user_count_ = 0;
  bool m_full = false;
  AssociationResult m_result;
};

}  // namespace scv
