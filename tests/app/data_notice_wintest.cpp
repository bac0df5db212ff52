// What start-up tells the user about the data files: the recognition kernel reporting a missing
// or damaged model by its path (and recognising nothing, without failing), damaged personal
// samples and association pairs reported with what was kept and the .bad copy, and the one
// message box built from those reports.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "app/data_notice.h"
#include "assocdict32.h"
#include "screcog.h"
#include "win_test_util.h"

namespace {

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::vector<unsigned char> bytes;
  HANDLE f =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  unsigned char chunk[65536];
  DWORD got = 0;
  while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got)
    bytes.insert(bytes.end(), chunk, chunk + got);
  CloseHandle(f);
  return bytes;
}

template <typename F>
F Export(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A file of the user's put aside for the test and put back after it.
class KeptAside {
 public:
  explicit KeptAside(std::string path) : path_(std::move(path)) {
    had_ = MoveFileExA(path_.c_str(), (path_ + ".test-aside").c_str(), MOVEFILE_REPLACE_EXISTING);
    DeleteFileA((path_ + ".bad").c_str());
  }
  ~KeptAside() {
    DeleteFileA(path_.c_str());
    DeleteFileA((path_ + ".bad").c_str());
    if (had_)
      MoveFileExA((path_ + ".test-aside").c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool had_ = false;
};

// A copy of the kernel DLL in a folder of its own, where it looks for its model.
class KernelCopy {
 public:
  typedef int(WINAPI* Init)();
  typedef int(WINAPI* State)(int, char*, int, int*);
  typedef int(WINAPI* Recognize)(const short*, char*, int);

  KernelCopy() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "scv-kernel-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    dll_ = folder_ + "SCRecogCopy.dll";
    CopyFileA((scvtest::ExeFolder() + "SCRecog.dll").c_str(), dll_.c_str(), FALSE);
  }
  ~KernelCopy() {
    Unload();
    DeleteFileA(dll_.c_str());
    DeleteFileA(Model().c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  std::string Model() const { return folder_ + "screcog.model"; }
  // Loads the copy afresh and starts it; its answer.
  int Start() {
    Unload();
    module_ = LoadLibraryA(dll_.c_str());
    if (!module_) return -1;
    return Export<Init>(module_, "SCInitRecognitionKernel")();
  }
  scv::DataFileState Ask(int file) const {
    scv::DataFileState s;
    char path[MAX_PATH * 2] = "";
    s.state = Export<State>(module_, "SCGetFileState")(file, path, sizeof path, &s.kept);
    s.path = path;
    return s;
  }
  int Recognise() const {
    std::vector<short> ten;
    for (int x = 10; x <= 90; x += 5) ten.insert(ten.end(), {static_cast<short>(x), 48});
    ten.insert(ten.end(), {-1, 0});
    for (int y = 8; y <= 94; y += 5) ten.insert(ten.end(), {50, static_cast<short>(y)});
    ten.insert(ten.end(), {-1, 0, -1, -1});
    ten.resize(2 * (SC_MAX_POINTS + 8), 0);
    char slot[SC_RESULT_SLOT] = "x";
    const int n =
        Export<Recognize>(module_, "SCCharacterRecognize")(ten.data(), slot, SC_RANGE_HANZI);
    return slot[0] == 0 ? n : -1;
  }

 private:
  void Unload() {
    if (!module_) return;
    Export<Init>(module_, "SCExitRecognitionKernel")();
    FreeLibrary(module_);
    module_ = nullptr;
  }
  std::string folder_, dll_;
  HMODULE module_ = nullptr;
};

}  // namespace

TEST(DataNotice, AMissingOrDamagedModelIsToldByItsPathAndRecognitionGivesNothing) {
  KernelCopy kernel;
  ASSERT_EQ(kernel.Start(), 0);
  scv::DataFileState model = kernel.Ask(SC_FILE_MODEL);
  EXPECT_EQ(model.state, SC_FILE_STATE_MISSING);
  EXPECT_EQ(model.path, kernel.Model());
  EXPECT_EQ(kernel.Recognise(), 0);  // nothing, and no failure
  EXPECT_EQ(kernel.Ask(SC_FILE_PERSONAL).state, SC_FILE_STATE_OK);
  scv::DataFileStates states;
  states.model = model;
  std::string text = scv::DataFilesNotice(states);
  EXPECT_TRUE(Contains(text, "找不到手写识别的模型文件 " + kernel.Model())) << text;

  ASSERT_TRUE(scvtest::WriteFileBytes(kernel.Model(), std::vector<unsigned char>(4096, 0x37)));
  ASSERT_EQ(kernel.Start(), 0);
  states.model = kernel.Ask(SC_FILE_MODEL);
  EXPECT_EQ(states.model.state, SC_FILE_STATE_DAMAGED);
  EXPECT_EQ(kernel.Recognise(), 0);
  text = scv::DataFilesNotice(states);
  EXPECT_TRUE(Contains(text, "手写识别的模型文件 " + kernel.Model() + " 已损坏")) << text;

  // One box, owned by the window given, and none when every file is fine.
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  {
    scvtest::BoxAnswerer answer;
    scv::TellAboutDataFiles(owner, states);
    ASSERT_EQ(answer.Texts().size(), 1u);
    EXPECT_EQ(answer.Texts()[0], text);
    scv::TellAboutDataFiles(owner, scv::DataFileStates());
    EXPECT_EQ(answer.Texts().size(), 1u);
  }
  DestroyWindow(owner);
}

TEST(DataNotice, DamagedPersonalSamplesAreToldWithWhatWasKeptAndTheCopy) {
  KernelCopy kernel;
  ASSERT_EQ(kernel.Start(), 0);  // where it keeps the samples
  KeptAside personal(kernel.Ask(SC_FILE_PERSONAL).path);
  ASSERT_FALSE(personal.path().empty());
  ASSERT_TRUE(
      CopyFileA((scvtest::ExeFolder() + "screcog.model").c_str(), kernel.Model().c_str(), FALSE));
  // Not a file of ours at all: nothing can be kept, the bytes are.
  const std::vector<unsigned char> garbage(600, 0x5A);
  ASSERT_TRUE(scvtest::WriteFileBytes(personal.path(), garbage));
  ASSERT_EQ(kernel.Start(), 1);
  scv::DataFileStates states;
  states.personal = kernel.Ask(SC_FILE_PERSONAL);
  EXPECT_EQ(states.personal.state, SC_FILE_STATE_DAMAGED);
  EXPECT_EQ(states.personal.kept, 0);
  EXPECT_EQ(states.personal.path, personal.path());
  EXPECT_EQ(ReadBytes(personal.path() + ".bad"), garbage);
  EXPECT_EQ(ReadBytes(personal.path()).size(), 24u);  // rewritten at once, with nothing in it
  const std::string text = scv::DataFilesNotice(states);
  EXPECT_TRUE(Contains(text, "个人字样文件 " + personal.path() + " 已损坏")) << text;
  EXPECT_TRUE(Contains(text, "另存为 " + personal.path() + ".bad")) << text;
  // The next start finds a sound file and has nothing to tell.
  ASSERT_EQ(kernel.Start(), 1);
  EXPECT_EQ(kernel.Ask(SC_FILE_PERSONAL).state, SC_FILE_STATE_OK);
}

TEST(DataNotice, DamagedAssociationPairsAreToldWithWhatWasKeptAndTheCopy) {
  ASSERT_EQ(InitThink(), 1);
  char path[MAX_PATH * 2] = "";
  GetThinkFileState(path, sizeof path, nullptr);
  ExitThink();
  KeptAside pairs(path);
  ASSERT_EQ(InitThink(), 1);
  ASSERT_EQ(AdjustThinkWord(0xD0D6, 0xFAB9, 0), 1);  // 国 after 中
  ASSERT_EQ(AdjustThinkWord(0xD0D6, 0xC4CE, 0), 1);  // 文 after 中
  ExitThink();
  std::vector<unsigned char> bytes = ReadBytes(pairs.path());
  ASSERT_EQ(bytes.size(), 24u + 2 * 16);
  bytes[24 + 5] ^= 0x08;  // one flipped bit in the first pair, 中国
  ASSERT_TRUE(scvtest::WriteFileBytes(pairs.path(), bytes));

  ASSERT_EQ(InitThink(), 1);
  scv::DataFileStates states;
  states.pairs.state = GetThinkFileState(path, sizeof path, &states.pairs.kept);
  states.pairs.path = path;
  EXPECT_EQ(states.pairs.state, THINK_FILE_DAMAGED);
  EXPECT_EQ(states.pairs.kept, 1);
  EXPECT_EQ(states.pairs.path, pairs.path());
  EXPECT_EQ(ReadBytes(pairs.path() + ".bad"), bytes);
  EXPECT_EQ(ReadBytes(pairs.path()).size(), 24u + 16);
  // Writing 中国 keeps the sound pair and adds the new one, beside the copy of the damaged file.
  ASSERT_EQ(AdjustThinkWord(0xD0D6, 0xFAB9, 0), 1);
  EXPECT_EQ(ReadBytes(pairs.path()).size(), 24u + 2 * 16);
  EXPECT_EQ(ReadBytes(pairs.path() + ".bad"), bytes);
  const std::string text = scv::DataFilesNotice(states);
  EXPECT_TRUE(Contains(text, "联想学习文件 " + pairs.path() + " 已损坏。其中完好的 1 组联想已保留"))
      << text;
  ExitThink();
}
