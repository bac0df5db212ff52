// The main window at this stage: its class, title, place and marker; the splash's end choosing
// the way of writing; the exit commands posting the quit message after saving the bar position.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "bar/main_bar.h"
#include "results/board_window.h"
#include "writing/ink_store.h"
#include "resource.h"
#include "scrivlet_shared.h"
#include "bar/app_settings.h"
#include "systap32.h"

namespace {

class MainBar : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = std::make_unique<scv::CAppSettings>(profile_, scv::SettingsRect{0, 0, 1024, 768},
                                                    std::vector<std::string>(7));
    settings_->initX = 300;
    settings_->initY = 40;
    bar_ = std::make_unique<scv::CMainBar>(*settings_, store_, LoadIcon(nullptr, IDI_APPLICATION));
    ASSERT_TRUE(bar_->Create());
    hwnd_ = bar_->GetSafeHwnd();
    DrainQuit();
  }
  void TearDown() override {
    bar_.reset();
    SetHook(TAP_HOOK_SET_ALL, 0);
    DrainQuit();
  }
  // The code of a pending quit message, or -1 when there is none.
  static int DrainQuit() {
    MSG msg;
    int code = -1;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      code = static_cast<int>(msg.wParam);
    return code;
  }
  scv::MemoryProfile profile_;
  std::unique_ptr<scv::CAppSettings> settings_;
  scv::CInkStore store_;
  std::unique_ptr<scv::CMainBar> bar_;
  HWND hwnd_ = nullptr;
};

}  // namespace

TEST_F(MainBar, IsTheNamedTopmostWindowAtTheSavedPlace) {
  char text[32];
  GetClassNameA(hwnd_, text, sizeof text);
  EXPECT_STREQ(text, "ZaveDedAdo");
  GetWindowTextA(hwnd_, text, sizeof text);
  EXPECT_STREQ(text, "Scrivlet");
  EXPECT_EQ(FindWindowA("ZaveDedAdo", "Scrivlet"), hwnd_);
  RECT r;
  GetWindowRect(hwnd_, &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 205);
  // The board under the buttons decides the height: its own and 35.
  ASSERT_NE(bar_->Board(), nullptr);
  RECT board;
  GetWindowRect(*bar_->Board(), &board);
  EXPECT_EQ(r.bottom - r.top, board.bottom - board.top + 35);
  EXPECT_EQ(board.top - r.top, 31 + GetSystemMetrics(SM_CYBORDER));
  EXPECT_EQ(static_cast<unsigned long>(GetWindowLongPtrA(hwnd_, GWLP_USERDATA)), OWN_WINDOW_MARKER);
  EXPECT_TRUE(GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  LONG style = GetWindowLongA(hwnd_, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_EQ(GetClassLongPtrA(hwnd_, GCL_STYLE), 0);
}

TEST_F(MainBar, SplashEndStartsTheChosenWriting) {
  settings_->screenOrFix = 1;
  SendMessageA(hwnd_, WM_COMMAND, ID_SPLASH_ENDED, 0);
  EXPECT_TRUE(bar_->FixedWritingChosen());
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  settings_->screenOrFix = 0;
  SendMessageA(hwnd_, WM_COMMAND, ID_SPLASH_ENDED, 0);
  EXPECT_FALSE(bar_->FixedWritingChosen());
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);  // screen writing: the hooks are on
}

TEST_F(MainBar, ExitCommandsQuitInOrder) {
  SetHook(TAP_HOOK_SET_ALL, 1);
  MoveWindow(hwnd_, 120, 60, 205, 75, FALSE);
  profile_.ClearWrites();
  SendMessageA(hwnd_, WM_COMMAND, ID_EXIT, 0);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  EXPECT_EQ(DrainQuit(), 0);
  ASSERT_EQ(profile_.Writes().size(), 3u);
  EXPECT_EQ(*profile_.Find("FlyBar", "InitX"), "120");
  EXPECT_EQ(*profile_.Find("FlyBar", "InitY"), "60");
  EXPECT_EQ(*profile_.Find("FlyBar", "BarType"), "0");
  EXPECT_TRUE(IsWindow(hwnd_));  // the exit step destroys it, in its order

  // The other ways out neither save the position nor touch the hooks.
  struct Case {
    UINT msg;
    WPARAM wParam;
    int code;
  } cases[] = {{WM_COMMAND, ID_EXIT_CODE_1, 1},
               {WM_SYSCOMMAND, SC_CLOSE, 0},
               {WM_SYSCOMMAND, ID_EXIT, 0},
               {WM_CLOSE, 0, 0}};
  for (const Case& c : cases) {
    SetHook(TAP_HOOK_SET_ALL, 1);
    profile_.ClearWrites();
    SendMessageA(hwnd_, c.msg, c.wParam, 0);
    EXPECT_EQ(DrainQuit(), c.code) << c.msg << " " << c.wParam;
    EXPECT_TRUE(IsWindow(hwnd_));
    if (c.wParam != ID_EXIT) {
      EXPECT_TRUE(profile_.Writes().empty()) << c.wParam;
      EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1) << c.wParam;
    }
  }
}
