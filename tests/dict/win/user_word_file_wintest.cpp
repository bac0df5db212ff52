// The user word file on Windows: replacing an existing file in one step, and the exclusive
// sharing that readers and writers rely on.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "data_file.h"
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

// A reader that looks at the file for a moment while it is saved (as a virus scanner or the C
// runtime's plain fopen do: sharing reading and writing, not deletion) delays the save; the
// words are not lost.
TEST_F(UserWordFileWin, AReaderHoldingTheFileForAMomentDelaysTheSaveWithoutLosingIt) {
  ASSERT_TRUE(uw::SaveWords(path_, {"李四"}));
  HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread release([held] {
    Sleep(200);
    CloseHandle(held);
  });
  const bool saved = uw::SaveWords(path_, {"王五"});
  release.join();
  EXPECT_TRUE(saved);
  std::vector<std::string> words;
  ASSERT_EQ(uw::ReadWords(path_, words), uw::FileResult::kOk);
  EXPECT_EQ(words, std::vector<std::string>{"王五"});
}

// The other direction: while our code has the file open, nobody else may open it, not even an
// opener that shares everything. The system weighs share modes both ways, so that holds exactly
// when our openers are refused while such an opener holds the file: tried here for a holder that
// reads and for one that writes, against both readers (the dialog's and the association
// library's whole-file read), the append, and the save's temporary file.
TEST_F(UserWordFileWin, OurOpenersShareTheFileWithNobody) {
  ASSERT_TRUE(uw::SaveWords(path_, {"李四"}));
  const std::string tmp = path_ + ".tmp";
  for (DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}}) {
    SCOPED_TRACE(access == GENERIC_READ ? "holder reads" : "holder writes");
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE held = CreateFileA(path_.c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::vector<std::string> words;
    EXPECT_EQ(uw::ReadWords(path_, words), uw::FileResult::kFailed);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(scv::ReadWholeFile(path_, bytes), scv::ReadStatus::kFailed);
    EXPECT_FALSE(uw::AppendWord(path_, "王五"));
    CloseHandle(held);

    held = CreateFileA(tmp.c_str(), access, share, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(uw::SaveWords(path_, {"王五"}));
    CloseHandle(held);
    DeleteFileA(tmp.c_str());
  }
  std::vector<std::string> words;
  ASSERT_EQ(uw::ReadWords(path_, words), uw::FileResult::kOk);
  EXPECT_EQ(words, std::vector<std::string>{"李四"});
}

}  // namespace
