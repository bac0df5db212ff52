// The user word file on Windows: replacing an existing file in one step, and the exclusive
// sharing that readers and writers rely on.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user_word_file.h"

namespace {

namespace uw = scv::userword;

class UserWordFileWin : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    dir_ = std::string(temp) + "scv-userword-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir_.c_str(), nullptr);
    path_ = dir_ + "\\" + uw::kFileName;
    DeleteFileA(path_.c_str());
  }
  void TearDown() override {
    DeleteFileA(path_.c_str());
    DeleteFileA((path_ + ".tmp").c_str());
    RemoveDirectoryA(dir_.c_str());
  }
  std::string dir_;
  std::string path_;
};

TEST_F(UserWordFileWin, WritersReplaceAnExistingFile) {
  ASSERT_TRUE(uw::AppendWord(path_, "张三"));
  ASSERT_TRUE(uw::SaveWords(path_, {"李四", "王五"}));
  ASSERT_TRUE(uw::AppendWord(path_, "赵六"));
  std::vector<std::string> words;
  ASSERT_EQ(uw::ReadWords(path_, words), uw::FileResult::kOk);
  EXPECT_EQ(words, (std::vector<std::string>{"李四", "王五", "赵六"}));
  EXPECT_EQ(GetFileAttributesA((path_ + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(UserWordFileWin, AFileHeldExclusivelyIsNeitherReadNorReplaced) {
  ASSERT_TRUE(uw::SaveWords(path_, {"李四"}));
  HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::vector<std::string> words;
  EXPECT_EQ(uw::ReadWords(path_, words), uw::FileResult::kFailed);
  EXPECT_FALSE(uw::SaveWords(path_, {"王五"}));
  EXPECT_FALSE(uw::AppendWord(path_, "王五"));
  CloseHandle(held);
  ASSERT_EQ(uw::ReadWords(path_, words), uw::FileResult::kOk);
  EXPECT_EQ(words, std::vector<std::string>{"李四"});
  EXPECT_EQ(GetFileAttributesA((path_ + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
