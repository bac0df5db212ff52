// WordChain32's association data: user words before system words, the binary search over the
// index, the last-record rule, the count byte, the limits of the result area, and the real data.
#include "think_data.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using scv::AssociationResult;
using scv::ThinkData;
namespace fs = std::filesystem;

// Builds index, text and user word files in memory, hands them to ThinkData and checks the words
// each character is given. MakeSystem and MakeUser produce the bytes, Lookup returns a result
// holding a count and lines of text, and Words splits that text while checking that both agree.
// Counts are passed apart from the text so that tests can make them disagree. A second fixture
// writes real files to try loading and reloading, and the last test reads the data in
// SCV_DATA_DIR.
uint16_t Code(const char* gbk) {
  return static_cast<uint16_t>(static_cast<unsigned char>(gbk[0]) << 8 |
                               static_cast<unsigned char>(gbk[1]));
}

struct Record {
  uint16_t code;
  int words;         // the record's word count
  std::string text;  // its text in wordchain.dat
};

struct SystemFiles {
  std::vector<uint8_t> index;
  std::vector<uint8_t> text;
};

// The index is a 2-byte count followed by 8-byte records: code, word count, a zero byte and a
// 4-byte text offset, low byte first. A record holds no text length, so its text can run at most
// to the offset of the next one. The records are not sorted here; callers must give ascending
// codes.
SystemFiles MakeSystem(const std::vector<Record>& records) {
  SystemFiles f;
  f.index = {static_cast<uint8_t>(records.size() & 0xFF),
             static_cast<uint8_t>(records.size() >> 8)};
  for (const Record& r : records) {
    uint32_t off = static_cast<uint32_t>(f.text.size());
    uint8_t rec[8] = {static_cast<uint8_t>(r.code & 0xFF), static_cast<uint8_t>(r.code >> 8),
                      static_cast<uint8_t>(r.words),       0,
                      static_cast<uint8_t>(off),           static_cast<uint8_t>(off >> 8),
                      static_cast<uint8_t>(off >> 16),     static_cast<uint8_t>(off >> 24)};
    f.index.insert(f.index.end(), rec, rec + 8);
    f.text.insert(f.text.end(), r.text.begin(), r.text.end());
  }
  return f;
}

// The count is written as given and never compared with the lines, which lets tests claim more or
// fewer entries than there are. Each entry is a whole word, beginning with the character it is
// looked up by.
std::vector<uint8_t> MakeUser(unsigned count, const std::string& lines) {
  std::vector<uint8_t> f = {static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
  f.insert(f.end(), lines.begin(), lines.end());
  return f;
}

// The words of a result, split at the line feeds, as many as the count byte says.
std::vector<std::string> Words(const AssociationResult* r) {
  std::vector<std::string> words;
  if (!r) return words;
  std::string text(r->text, r->size);
  size_t pos = 0;
  for (int i = 0; i < r->count; ++i) {
    size_t lf = text.find('\n', pos);
    EXPECT_NE(lf, std::string::npos);
    words.push_back(text.substr(pos, lf - pos));
    pos = lf + 1;
  }
  EXPECT_EQ(pos, r->size) << "text beyond the counted words";
  return words;
}

using W = std::vector<std::string>;

class ThinkDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SystemFiles f = MakeSystem({
        {Code("阿"), 2, "姨\n拉伯\n"},    // first record
        {Code("好"), 2, "的\n"},          // fewer words than its count
        {Code("人"), 3, "民\n们\n口"},    // text without a final line feed
        {Code("中"), 2, "国\n心\n央\n"},  // more words in the text than its count
        {Code("齄"), 5, "鼻\n子\n"},      // last record: only the word before the first line feed
    });
    ASSERT_TRUE(data_.SetSystemData(f.index, f.text));
    // Entries for 中, 人 and 好 are mixed, so a lookup has to go through the whole list and not stop
    // at the first match.
    data_.SetUserWords(MakeUser(5, "中华人民\n人\n中\n好人\n中学生\n"));
  }
  ThinkData data_;
};

TEST_F(ThinkDataTest, UserWordsFirstThenTheRecordsWords) {
  const struct {
    const char* character;
    W words;
    int user;
  } cases[] = {
      {"中", {"华人民", "", "学生", "国", "心"}, 3},  // an entry of just the character: empty word
      {"人", {"", "民", "们", "口"}, 1},
      {"阿", {"姨", "拉伯"}, 0},
      {"好", {"人", "的"}, 1},
      {"齄", {"鼻"}, 0},
  };
  for (const auto& c : cases) {
    const AssociationResult* r = data_.Lookup(Code(c.character));
    ASSERT_NE(r, nullptr) << c.character;
    EXPECT_EQ(Words(r), c.words) << c.character;
    EXPECT_EQ(r->count, c.words.size()) << c.character;
    EXPECT_EQ(data_.last_user_count(), c.user) << c.character;
  }
  EXPECT_EQ(data_.Lookup(Code("啊")), nullptr);
}

TEST_F(ThinkDataTest, OnlyUserWordsOrOnlySystemWords) {
  // Replaces the fixture's user words as a whole, which is why 中 has just its system words below.
  data_.SetUserWords(MakeUser(1, "啊哈\n"));
  EXPECT_EQ(Words(data_.Lookup(Code("啊"))), W{"哈"});
  EXPECT_EQ(Words(data_.Lookup(Code("中"))), (W{"国", "心"}));
  ThinkData user_only;
  user_only.SetUserWords(MakeUser(1, "啊哈\n"));
  // User words are found without an index ever being set.
  EXPECT_EQ(Words(user_only.Lookup(Code("啊"))), W{"哈"});
  EXPECT_EQ(user_only.Lookup(Code("中")), nullptr);
  ThinkData nothing;
  EXPECT_FALSE(nothing.loaded());
  EXPECT_EQ(nothing.Lookup(Code("中")), nullptr);
}

TEST_F(ThinkDataTest, UserFileCountIsSigned) {
  // Read as signed 16-bit numbers, 32768 is -32768 and 40000 is -25536. Like 0, they mean no
  // entries, although the file does hold a line.
  for (unsigned count : {0u, 32768u, 40000u}) {
    data_.SetUserWords(MakeUser(count, "中华\n"));
    EXPECT_EQ(Words(data_.Lookup(Code("中"))), (W{"国", "心"})) << count;
  }
  // 32767 is the largest positive count. Reading ends with the data long before that, and the
  // unfinished last line still counts as an entry, here with an empty word.
  data_.SetUserWords(MakeUser(32767, "中华\n中"));  // more count than lines; no final line feed
  EXPECT_EQ(Words(data_.Lookup(Code("中"))), (W{"华", "", "国", "心"}));
}

TEST(ThinkData, FindsEveryRecordOfALargeIndex) {
  std::vector<Record> records;
  // The codes run without gaps from B0A1 to B1CC, so each search has close neighbours to tell
  // apart. The two lookups at the end lie just below the first code and far above the last.
  for (uint16_t c = 0xB0A1; c < 0xB0A1 + 300; ++c)
    records.push_back({c, 1, "x" + std::to_string(c) + "\n"});
  SystemFiles f = MakeSystem(records);
  ThinkData data;
  ASSERT_TRUE(data.SetSystemData(f.index, f.text));
  for (const Record& r : records)
    EXPECT_EQ(Words(data.Lookup(r.code)), W{"x" + std::to_string(r.code)}) << r.code;
  EXPECT_EQ(data.Lookup(0xB0A0), nullptr);
  EXPECT_EQ(data.Lookup(0xFFFF), nullptr);
}

TEST(ThinkData, AWordOverTheWordLimitIsLeftOutAndTheOthersStay) {
  // The user word writers take words of up to 255 bytes; a long one coming first must not hide
  // the character's other user words or its system words.
  SystemFiles f =
      MakeSystem({{Code("人"), 1, "民\n"}, {Code("中"), 2, "国\n心\n"}, {Code("做"), 1, "事\n"}});
  ThinkData data;
  ASSERT_TRUE(data.SetSystemData(f.index, f.text));
  const std::string longWord = "中" + std::string(200, 'l');
  data.SetUserWords(MakeUser(3, longWord + "\n中华\n" + longWord + "\n"));
  const AssociationResult* r = data.Lookup(Code("中"));
  EXPECT_EQ(Words(r), (W{"华", "国", "心"}));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 3);
  EXPECT_EQ(data.last_user_count(), 1);
}

TEST(ThinkData, ResultStopsBeforeAWordBeyondTheLimits) {
  // 127-byte words fit; the 16th would pass 2,047 bytes (16 * 128 = 2,048).
  const std::string word127(127, 'w');
  std::string text;
  for (int i = 0; i < 20; ++i) text += word127 + "\n";
  SystemFiles f = MakeSystem({{0xB0A1, 20, text},
                              {0xB0A2, 3, "ok\n" + std::string(128, 'l') + "\nafter\n"},
                              {0xB0A3, 1, "z\n"}});
  ThinkData data;
  ASSERT_TRUE(data.SetSystemData(f.index, f.text));
  const AssociationResult* r = data.Lookup(0xB0A1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 15);
  EXPECT_EQ(r->size, 15u * 128);
  EXPECT_EQ(Words(data.Lookup(0xB0A2)), (W{"ok", "after"}));  // a word over 127 bytes is left out
  f = MakeSystem(
      {{0xB0A1, 0, "unlisted\n"}, {0xB0A2, 1, std::string(128, 'l') + "\n"}, {0xB0A3, 1, "z\n"}});
  ASSERT_TRUE(data.SetSystemData(f.index, f.text));
  EXPECT_EQ(data.Lookup(0xB0A1), nullptr);  // a record without words
  EXPECT_EQ(data.Lookup(0xB0A2), nullptr);  // nothing that fits

  // 255 words at most, counting user words and system words together.
  std::string user;
  for (int i = 0; i < 250; ++i) user += "\xB0\xA3u\n";
  std::string sys;
  for (int i = 0; i < 10; ++i) sys += "s\n";
  f = MakeSystem({{0xB0A3, 10, sys}, {0xB0A4, 1, "z\n"}});
  ASSERT_TRUE(data.SetSystemData(f.index, f.text));
  data.SetUserWords(MakeUser(250, user));
  r = data.Lookup(0xB0A3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 255);
  EXPECT_EQ(data.last_user_count(), 250);
  EXPECT_EQ(Words(r).back(), "s");
}

TEST(ThinkData, RejectsAnIndexItCannotTrust) {
  // The records begin at 2 and 10, each with its offset field four bytes in, and the text is 4
  // bytes long. Unsorted makes the first code B0A3, above B0A2; the negative offset sets the top
  // bit of the first record's offset.
  const SystemFiles good = MakeSystem({{0xB0A1, 1, "a\n"}, {0xB0A2, 1, "b\n"}});
  auto with = [&](auto change) {
    SystemFiles f = good;
    change(f);
    return f;
  };
  const struct {
    const char* name;
    SystemFiles files;
  } bad[] = {
      {"no count", with([](SystemFiles& f) { f.index.clear(); })},
      {"records cut", with([](SystemFiles& f) { f.index.pop_back(); })},
      {"unsorted", with([](SystemFiles& f) { f.index[2] = 0xA3; })},
      {"duplicate code", with([](SystemFiles& f) { f.index[10] = 0xA1; })},
      {"offset past the text", with([](SystemFiles& f) { f.index[2 + 8 + 4] = 5; })},
      {"negative offset", with([](SystemFiles& f) { f.index[2 + 4 + 3] = 0x80; })},
      {"offsets descending", with([](SystemFiles& f) {
         // Offsets 2 and 1 both lie within the text, so their order alone is the reason to refuse.
         f.index[2 + 4] = 2;
         f.index[2 + 8 + 4] = 1;
       })},
  };
  for (const auto& c : bad) {
    ThinkData data;
    EXPECT_FALSE(data.SetSystemData(c.files.index, c.files.text)) << c.name;
    EXPECT_EQ(data.Lookup(0xB0A1), nullptr) << c.name;
    // A refused index leaves no records behind, not even the ones that were sound.
    EXPECT_EQ(data.index_count(), 0) << c.name;
  }
  ThinkData data;
  // An index with a zero count is valid: it loads, and lookups simply find nothing.
  SystemFiles empty = MakeSystem({});
  EXPECT_TRUE(data.SetSystemData(empty.index, empty.text));
  EXPECT_EQ(data.Lookup(0xB0A1), nullptr);
}

class ThinkDataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("scv-think-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Overwrites a file of the same name. The temporary stream closes at the end of the statement,
  // so a Load right after it sees the complete bytes.
  void Write(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  fs::path dir_;
};

TEST_F(ThinkDataFiles, MissingFilesAndReloadOfUserWords) {
  const SystemFiles f = MakeSystem({{Code("中"), 1, "国\n"}, {Code("齄"), 1, "鼻\n"}});
  Write("wordchain.idx", f.index);
  ThinkData data(dir_.string());
  // The index alone is no use without its text, and there are no user words to fall back on.
  EXPECT_FALSE(data.Load());  // without wordchain.dat and selfdef.dat nothing is loaded
  Write("wordchain.dat", f.text);
  ASSERT_TRUE(data.Load());
  EXPECT_EQ(Words(data.Lookup(Code("中"))), W{"国"});

  Write("selfdef.dat", MakeUser(1, "中华\n"));
  // Lookup works on what is in memory and does not notice the new file until ReloadUserWords is
  // called.
  EXPECT_EQ(Words(data.Lookup(Code("中"))), W{"国"});  // read only when asked to
  data.ReloadUserWords();
  EXPECT_EQ(Words(data.Lookup(Code("中"))), (W{"华", "国"}));
  fs::remove(dir_ / "selfdef.dat");
  data.ReloadUserWords();  // cannot be read now: the previous user words remain
  EXPECT_EQ(Words(data.Lookup(Code("中"))), (W{"华", "国"}));

  fs::remove(dir_ / "wordchain.idx");
  Write("selfdef.dat", MakeUser(1, "中华\n"));
  // Load starts over, unlike ReloadUserWords, which keeps the old words if it cannot read the
  // file. Without the index the system word 国 is gone, and user words alone are enough for
  // success.
  ASSERT_TRUE(data.Load());  // only user words now
  EXPECT_EQ(Words(data.Lookup(Code("中"))), W{"华"});
}

TEST(ThinkDataRealData, OffersRealContinuations) {
  ThinkData data(SCV_DATA_DIR);
  ASSERT_TRUE(data.Load());
  EXPECT_GT(data.index_count(), 3000);
  const struct {
    const char* character;
    const char* expected;  // among the first ten words
  } cases[] = {{"中", "国"}, {"中", "心"}, {"人", "民"}, {"学", "生"}, {"电", "话"}};
  for (const auto& c : cases) {
    W words = Words(data.Lookup(Code(c.character)));
    // Has to stop the test here: resize would pad a shorter list with empty words.
    ASSERT_GE(words.size(), 10u) << c.character;
    words.resize(10);
    EXPECT_NE(std::find(words.begin(), words.end(), c.expected), words.end()) << c.character;
  }
  EXPECT_EQ(Words(data.Lookup(Code("中")))[0], "国");
}

}  // namespace
