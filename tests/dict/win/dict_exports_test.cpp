// ToneSpell32 and AssocDict32 loaded as the main program loads them, with the real data in the
// ready-to-run folder, every export called.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assocdict32.h"
#include "tonespell32.h"

namespace {

int Arg(const char* gbk) {
  return static_cast<unsigned char>(gbk[0]) | (static_cast<unsigned char>(gbk[1]) << 8);
}

std::string Pinyin(const char* character, int max_len, int* result) {
  std::vector<char> out(static_cast<size_t>(max_len) + 2, '#');
  *result = GetPinYin(Arg(character), out.data(), max_len);
  EXPECT_EQ(out[static_cast<size_t>(max_len) + 1], '#');
  return out.data();
}

TEST(ToneSpell32, ExportsFollowTheLifecycle) {
  char out[16] = "untouched";
  EXPECT_EQ(GetPinYin(Arg("中"), out, 15), -1);
  EXPECT_STREQ(out, "untouched");

  ASSERT_EQ(InitPinYin(), 1);
  int result = 0;
  const int both = static_cast<int>(std::strlen("zhōng zhòng"));  // 13 bytes in GBK
  EXPECT_EQ(Pinyin("中", 1000, &result), "zhōng zhòng");
  EXPECT_EQ(result, both);
  EXPECT_EQ(Pinyin("中", both - 1, &result), "zhōng");  // one byte short of both readings
  EXPECT_EQ(result, 6);
  EXPECT_EQ(Pinyin("中", 5, &result), "");
  EXPECT_EQ(result, -1);
  EXPECT_EQ(Pinyin("AB", 1000, &result), "无");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Pinyin("绿", 1000, &result), "lǜ lù");

  EXPECT_EQ(ExitPinYin(), 1);
  EXPECT_EQ(GetPinYin(Arg("中"), out, 15), -1);
  EXPECT_STREQ(out, "untouched");
  EXPECT_EQ(ExitPinYin(), 1);  // harmless twice
}

TEST(ToneSpell32, MissingDataFileGivesAnUnloadedTable) {
  char here[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, here), 0u);
  char temp[MAX_PATH];
  ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(temp));
  const int loaded = InitPinYin();
  SetCurrentDirectoryA(here);
  EXPECT_EQ(loaded, 0);
  int result = 0;
  EXPECT_EQ(Pinyin("中", 1000, &result), "无");
  EXPECT_EQ(result, -1);
  EXPECT_EQ(ExitPinYin(), 1);
}

// The learned pairs live with the user's files, beside the test (a portable copy in a writable
// folder); the test keeps whatever was there.
class AssocDict32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, folder), 0u);
    learned_ = std::string(folder) + "\\assoclearn.dat";
    std::ifstream in(learned_, std::ios::binary);
    had_file_ = in.good();
    if (had_file_) saved_.assign(std::istreambuf_iterator<char>(in), {});
    in.close();
    DeleteFileA(learned_.c_str());
  }
  void TearDown() override {
    ExitThink();
    DeleteFileA(learned_.c_str());
    if (had_file_)
      std::ofstream(learned_, std::ios::binary)
          .write(saved_.data(), static_cast<std::streamsize>(saved_.size()));
  }
  std::string Think(const char* character, int direction, int capacity, int* count) {
    std::vector<char> out(static_cast<size_t>(capacity) + 1, '#');
    *count = GetThinkWord(static_cast<unsigned>(Arg(character)), out.data(), capacity, direction);
    EXPECT_EQ(out[static_cast<size_t>(capacity)], '#');
    EXPECT_NE(std::memchr(out.data(), 0, static_cast<size_t>(capacity)), nullptr);
    return out.data();
  }
  std::string learned_;
  bool had_file_ = false;
  std::string saved_;
};

TEST_F(AssocDict32Test, RealListsLearningAndPersistence) {
  int count = 0;
  EXPECT_EQ(Think("中", 0, 500, &count), "");  // before InitThink
  EXPECT_EQ(count, -1);

  ASSERT_EQ(InitThink(), 1);
  std::string followers = Think("中", 0, 500, &count);
  ASSERT_GT(count, 10);
  EXPECT_LE(count, 249);
  EXPECT_EQ(followers.size(), 2u * static_cast<size_t>(count));
  EXPECT_EQ(followers.substr(0, 2), "国");
  std::string before = Think("国", 1, 500, &count);
  EXPECT_NE(before.substr(0, 10).find("中"), std::string::npos);
  EXPECT_EQ(Think("中", 0, 7, &count).size(), 6u);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Think("A ", 0, 500, &count), "");
  EXPECT_EQ(count, -1);

  AdjustThinkWord(static_cast<unsigned>(Arg("中")), static_cast<unsigned>(Arg("秋")), 0);
  EXPECT_EQ(Think("中", 0, 500, &count).substr(0, 2), "秋");
  AdjustThinkWord(static_cast<unsigned>(Arg("国")), static_cast<unsigned>(Arg("秋")), 1);
  EXPECT_EQ(Think("国", 1, 500, &count).substr(0, 2), "秋");  // the file is replaced this time
  AdjustThinkWord(0, static_cast<unsigned>(Arg("国")),
                  0);  // no previous character: nothing learned
  ExitThink();

  ASSERT_EQ(InitThink(), 1);  // learned pairs come back after a restart
  EXPECT_EQ(Think("中", 0, 500, &count).substr(0, 2), "秋");
  EXPECT_EQ(Think("秋", 1, 500, &count).substr(0, 2), "中");
  EXPECT_EQ(Think("秋", 0, 500, &count).substr(0, 2), "国");
  ExitThink();

  // A damaged learned file is ignored; the base data still answers.
  std::ofstream(learned_, std::ios::binary | std::ios::trunc) << "garbage";
  ASSERT_EQ(InitThink(), 1);
  EXPECT_EQ(Think("中", 0, 500, &count).substr(0, 2), "国");
}

}  // namespace
