// The user word file: both count rules, the end-of-file and line-buffer limits of the readers,
// the writers' formats and that a failed write never damages the file.
#include "user_word_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data_file.h"

namespace {

namespace uw = scv::userword;
namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}
std::string Text(const std::vector<uint8_t>& v) {
  return std::string(v.begin(), v.end());
}
std::vector<std::string> SignedEntries(const std::string& file) {
  std::vector<std::string> out;
  uw::ForEachEntry(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                   uw::CountRule::kSigned, [&](const uint8_t* p, size_t n) {
                     out.emplace_back(reinterpret_cast<const char*>(p), n);
                     return true;
                   });
  return out;
}
std::vector<std::string> DialogEntries(const std::string& file) {
  return uw::ParseWords(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}
std::string Count(unsigned n) {
  return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
}

// `damaged`: the dialog's rewrite would lose something of the file, so it is kept aside first.
TEST(UserWordFile, CountRulesOfTheTwoReaders) {
  const std::string lines = "中国\n中心\n";
  const struct {
    const char* name;
    std::string file;
    std::vector<std::string> dialog;
    std::vector<std::string> association;
    bool damaged;
  } cases[] = {
      {"two words", Count(2) + lines, {"中国", "中心"}, {"中国", "中心"}, false},
      {"count 0 with lines", Count(0) + lines, {}, {}, true},
      {"count 1 of 2", Count(1) + lines, {"中国"}, {"中国"}, true},
      // Unsigned for the dialog: it reads until the file ends; signed for the association reader.
      {"count 40000", Count(40000) + lines, {"中国", "中心"}, {}, true},
      {"count 32768", Count(32768) + lines, {"中国", "中心"}, {}, true},
      {"count 32767", Count(32767) + lines, {"中国", "中心"}, {"中国", "中心"}, true},
      {"count 3 but two lines", Count(3) + lines, {"中国", "中心"}, {"中国", "中心"}, true},
      {"last line without line feed",
       Count(2) + "中国\n中心",
       {"中国", "中心"},
       {"中国", "中心"},
       false},
      {"empty word", Count(2) + "\n中\n", {"", "中"}, {"", "中"}, false},
      {"shorter than the count field", std::string(1, '\x05'), {}, {}, true},
      {"empty file", "", {}, {}, false},
      // Lines that are no text of any writer are left out of the dialog's list.
      {"garbage lines",
       Count(3) + "中国\n\x01\xFF\n\xD6\n",
       {"中国"},
       {"中国", "\x01\xFF", "\xD6"},
       true},
      {"a zero byte", Count(1) + std::string("a\0b\n", 4), {}, {std::string("a\0b", 3)}, true},
  };
  for (const auto& c : cases) {
    bool damaged = !c.damaged;
    EXPECT_EQ(
        uw::ParseWords(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), &damaged),
        c.dialog)
        << c.name;
    EXPECT_EQ(damaged, c.damaged) << c.name;
    EXPECT_EQ(SignedEntries(c.file), c.association) << c.name;
  }
}

TEST(UserWordFile, DialogReaderClipsLongLinesWithoutSplittingACharacter) {
  const std::string ascii(300, 'a');
  std::string chinese;
  for (int i = 0; i < 150; ++i) chinese += "字";  // 300 bytes; 255 would split the 128th character
  const std::string file = Count(3) + ascii + "\n" + chinese + "\n" + "后\n";
  std::vector<std::string> words = DialogEntries(file);
  bool damaged = false;
  uw::ParseWords(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &damaged);
  EXPECT_TRUE(damaged);  // a rewrite keeps only the clipped words
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0], std::string(255, 'a'));
  EXPECT_EQ(words[1].size(), 254u);
  EXPECT_EQ(words[1], chinese.substr(0, 254));
  EXPECT_EQ(words[2], "后");  // the rest of a long line is skipped, not taken as a word
}

TEST(UserWordFile, WholeFileWriterFormat) {
  std::vector<uint8_t> out;
  ASSERT_TRUE(uw::SerializeWords({"中国", "人民"}, out));
  EXPECT_EQ(out.size(), 12u);  // the count, then 4 bytes and a line feed per word
  EXPECT_EQ(Text(out), Count(2) + "中国\n人民\n");
  ASSERT_TRUE(uw::SerializeWords({}, out));
  EXPECT_EQ(Text(out), Count(0));
  // Words the format cannot hold make the whole save fail rather than corrupt the file.
  for (const std::string& bad :
       {std::string("a\nb"), std::string(256, 'x'), std::string("a\0b", 3)}) {
    EXPECT_FALSE(uw::SerializeWords({"ok", bad}, out));
    EXPECT_TRUE(out.empty());
  }
  EXPECT_TRUE(uw::SerializeWords({std::string(255, 'x')}, out));
}

TEST(UserWordFile, AppendRaisesTheCountAndWraps) {
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"no file", "", Count(1) + "新词\n"},
      {"one byte file", "\x07", Count(1) + "新词\n"},
      {"after sorted words", Count(2) + "中国\n人民\n", Count(3) + "中国\n人民\n新词\n"},
      {"wraps", Count(65535) + "a\n", Count(0) + "a\n新词\n"},
      {"stale count", Count(9) + "a\n", Count(10) + "a\n新词\n"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> contents = Bytes(c.before);
    ASSERT_TRUE(uw::AppendToContents(contents, "新词")) << c.name;
    EXPECT_EQ(Text(contents), c.after) << c.name;
  }
  std::vector<uint8_t> contents = Bytes(Count(1) + "a\n");
  EXPECT_FALSE(uw::AppendToContents(contents, "two\nlines"));
  EXPECT_EQ(Text(contents), Count(1) + "a\n");
}

class UserWordFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("scv-userword-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / uw::kFileName).string();
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  std::string Read() {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(UserWordFileOnDisk, SaveAppendAndReadBack) {
  std::vector<std::string> words;
  EXPECT_EQ(uw::ReadWords(path_, words), uw::FileResult::kMissing);
  ASSERT_TRUE(uw::AppendWord(path_, "张三"));
  EXPECT_EQ(Read(), Count(1) + "张三\n");
  ASSERT_TRUE(uw::SaveWords(path_, {"李四", "张三"}));
  ASSERT_TRUE(uw::AppendWord(path_, "王五"));
  EXPECT_EQ(uw::ReadWords(path_, words), uw::FileResult::kOk);
  EXPECT_EQ(words, (std::vector<std::string>{"李四", "张三", "王五"}));
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(UserWordFileOnDisk, FailedWritesLeaveTheOldFileIntact) {
  ASSERT_TRUE(uw::SaveWords(path_, {"李四"}));
  const std::string before = Read();
  EXPECT_FALSE(uw::SaveWords(path_, {"ok", "bad\nword"}));
  EXPECT_FALSE(uw::AppendWord(path_, "bad\nword"));
  EXPECT_EQ(Read(), before);
  if (::geteuid() != 0) {  // root may write anywhere
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(uw::SaveWords(path_, {"张三"}));
    EXPECT_FALSE(uw::AppendWord(path_, "张三"));
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(Read(), before);
  }
}

TEST_F(UserWordFileOnDisk, AppendRefusesAFileItCannotRead) {
  // A folder of that name stands for a file that exists but cannot be read: the append must not
  // replace it with a file holding only the new word.
  fs::create_directories(path_);
  EXPECT_FALSE(uw::AppendWord(path_, "张三"));
  EXPECT_TRUE(fs::is_directory(path_));
}

}  // namespace
