// The speech coupling: echo messages posted byte by byte, sign-extended, in order; and the real
// stand-in program started from the ready-to-run folder, fed, and closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "bar/speech_link.h"
#include "fw_res.h"
#include "fw_wnd.h"
#include "win_test_util.h"

namespace {

std::vector<INT_PTR> TakeEchoes(HWND panel) {
  std::vector<INT_PTR> params;
  MSG msg;
  while (PeekMessageA(&msg, panel, UM_SPEECH_ECHO, UM_SPEECH_ECHO, PM_REMOVE))
    params.push_back(static_cast<INT_PTR>(msg.wParam));
  return params;
}

// Asks find() every 20 ms until it gives a window (or none, when !wanted) or ms have passed;
// returns its last answer.
template <typename Find>
HWND Poll(bool wanted, DWORD ms, Find find) {
  DWORD end = GetTickCount() + ms;
  for (;;) {
    HWND found = find();
    if ((found != nullptr) == wanted || static_cast<LONG>(end - GetTickCount()) <= 0) return found;
    Sleep(20);
  }
}

HWND WaitForPanel(bool present, DWORD ms) {
  return Poll(present, ms, [] { return FindWindowA(nullptr, scv::kSpeechPanelTitle); });
}

// The panel is found by its title while it is still being created, before its edit control
// exists: wait for both.
HWND WaitForEdit(HWND panel, DWORD ms) {
  return Poll(true, ms, [panel] { return FindWindowExA(panel, nullptr, "EDIT", nullptr); });
}

// Closes the started program however the test ends; a program left running keeps the test's
// output open and the test runner waiting.
struct SpeechProgramGuard {
  ~SpeechProgramGuard() {
    if (FindWindowA(nullptr, scv::kSpeechPanelTitle)) {
      scv::StopSpeechProgram();
      WaitForPanel(false, 15000);
    }
  }
};

}  // namespace

TEST(SpeechEcho, PostsEachByteSignExtendedInOrder) {
  EXPECT_STREQ(scv::kSpeechPanelTitle, "Parlivo 控制面板");
  fw::CWnd panel;
  ASSERT_TRUE(panel.CreateEx(0, fw::CWnd::DefaultClassName(), scv::kSpeechPanelTitle, WS_POPUP, 0,
                             0, 10, 10, nullptr, nullptr));
  scv::EchoToSpeech("ab\xB0\x08", 4);
  std::vector<INT_PTR> expected = {0x61, 0x62, -80, 0x08};
  EXPECT_EQ(TakeEchoes(panel.GetSafeHwnd()), expected);
  EXPECT_EQ(scv::SpeechEchoParam(0xFF), static_cast<WPARAM>(static_cast<INT_PTR>(-1)));

  // Without a panel nothing is posted anywhere.
  HWND old = panel.GetSafeHwnd();
  panel.DestroyWindow();
  scv::EchoToSpeech("ab", 2);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, UM_SPEECH_ECHO, UM_SPEECH_ECHO, PM_REMOVE));
  (void)old;
}

TEST(SpeechProgram, StartsShowsTheEchoAndCloses) {
  ASSERT_EQ(FindWindowA(nullptr, scv::kSpeechPanelTitle), nullptr) << "a panel is already open";
  SpeechProgramGuard guard;
  ASSERT_TRUE(scv::StartSpeechProgram()) << "Parlivo\\Parlivo.exe not started: " << GetLastError();
  // Generous waits: a new process under a busy Wine server can take seconds to show a window.
  HWND panel = WaitForPanel(true, 60000);
  ASSERT_NE(panel, nullptr) << "Parlivo\\Parlivo.exe did not open its panel";

  scv::EchoToSpeech("ab\xB0\xA1\x08", 5);  // "ab啊" and Backspace
  HWND edit = WaitForEdit(panel, 15000);
  ASSERT_NE(edit, nullptr);
  std::wstring shown;
  for (int i = 0; i < 100 && shown != L"ab\u554a[Backspace]"; ++i) {
    wchar_t text[128] = L"";
    // Another process's control: its text must be asked for (GetWindowText would not ask).
    DWORD_PTR ignored;
    SendMessageTimeoutW(edit, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, &ignored);
    shown = text;
    Sleep(50);
  }
  EXPECT_EQ(fw::WideToGbk(shown), "ab啊[Backspace]");

  scv::StopSpeechProgram();
  EXPECT_EQ(WaitForPanel(false, 15000), nullptr) << "the panel did not close";
}
