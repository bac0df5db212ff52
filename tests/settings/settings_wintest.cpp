// The settings store over the real private-profile functions, in an ini file of the test's own
// (bare name: the Windows directory, as for scrivlet.ini), and the in-memory profile the native
// tests use checked against the platform's parsing.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "private_profile.h"
#include "fw_res.h"
#include "resource.h"
#include "app_settings.h"

namespace {

const char kIni[] = "scv_app_wintest.ini";

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { Remove(); }
  void TearDown() override { Remove(); }
  static void Remove() {
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, sizeof dir);
    DeleteFileA((std::string(dir) + "\\" + kIni).c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, kIni);  // drop any cached copy
  }
  static std::string Read(const char* section, const char* key) {
    char value[256];
    GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, kIni);
    return value;
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < 7; ++i) names.push_back(fw::LoadResString(IDS_HOTKEY_FIRST + i));
    return names;
  }
};

}  // namespace

TEST_F(SettingsFile, RepairsAtLoadAndWritesEveryKeyAtExit) {
  WritePrivateProfileStringA("VizParam", "PenState", "3", kIni);
  WritePrivateProfileStringA("VizParam", "WritePace", "199", kIni);
  WritePrivateProfileStringA("VizParam", "MatchRange", "9", kIni);
  WritePrivateProfileStringA("FlyBar", "ButtonIndex", "7 6", kIni);
  WritePrivateProfileStringA("System", "BoardWnd", "5", kIni);
  WritePrivateProfileStringA("FixWriteWindow", "主窗口left", "5000", kIni);
  WritePrivateProfileStringA("HotKey", "退出青笺墨客", "81 0", kIni);
  scv::PrivateProfile profile(kIni);
  auto settings = std::make_unique<scv::CAppSettings>(profile, scv::Rect{0, 0, 1024, 768}, Names());
  EXPECT_EQ(settings->penState, 4);
  EXPECT_EQ(Read("VizParam", "PenState"), "4");
  EXPECT_EQ(Read("VizParam", "WritePace"), "1000");
  EXPECT_EQ(Read("VizParam", "MatchRange"), "9");
  EXPECT_EQ(Read("System", "BoardWnd"), "1");
  EXPECT_EQ(Read("PenTrack", "PenColor"), "16711680");
  EXPECT_EQ(Read("VizParam", "TempMouse"), "<missing>");  // valid defaults are not written
  EXPECT_EQ(settings->fixWindow.left, 512);
  EXPECT_EQ(settings->fixWindow.top, 384);
  EXPECT_EQ(settings->hotKeys[6].key, 81);
  EXPECT_EQ(settings->hotKeys[6].needPrevious, 0);
  EXPECT_EQ(settings->hotKeys[6].needRelease, 0);  // not given: the default
  EXPECT_EQ(settings->hotKeys[0].key, 0x70);

  settings->writePace = 1500;
  settings.reset();
  EXPECT_EQ(Read("VizParam", "WritePace"), "1500");
  EXPECT_EQ(Read("FlyBar", "ButtonIndex"), "0 1 2 3 4 5 6 7");
  EXPECT_EQ(Read("FixWriteWindow", "主窗口left"), "512");
  EXPECT_EQ(Read("FixWriteWindow", "主窗口宽度"), "300");
  EXPECT_EQ(Read("书写框", "书写框背景颜色"), "15");
  EXPECT_EQ(Read("BoardWin", "利用联想调整结果状态"), "1");
  EXPECT_EQ(Read("VizParam", "Brush_Pen"), "0");
  EXPECT_EQ(Read("HotKey", "退出青笺墨客"), "81 0");  // hot keys are left as they were
  EXPECT_EQ(Read("FlyBar", "InitX"), "<missing>");
}

TEST_F(SettingsFile, MemoryProfileParsesAsThePlatformDoes) {
  const char* values[] = {"12", " 12abc", "-5", "+7", "x", "0x10", "", "  9  ", "\"33\"", "007"};
  scv::PrivateProfile real(kIni);
  scv::MemoryProfile memory;
  for (const char* v : values) {
    real.WriteString("S", "k", v);
    memory.WriteString("S", "k", v);
    EXPECT_EQ(memory.GetInt("S", "k", 77), real.GetInt("S", "k", 77)) << "[" << v << "]";
    EXPECT_EQ(memory.GetString("S", "k", "d", 255), real.GetString("S", "k", "d", 255))
        << "[" << v << "]";
    EXPECT_EQ(memory.GetString("S", "k", "d", 3), real.GetString("S", "k", "d", 3))
        << "[" << v << "]";
  }
  EXPECT_EQ(memory.GetInt("S", "none", 77), real.GetInt("S", "none", 77));
  EXPECT_EQ(memory.GetString("S", "none", "dflt", 100), real.GetString("S", "none", "dflt", 100));
  EXPECT_EQ(memory.GetString("s", "K", "d", 100), real.GetString("s", "K", "d", 100));
}
