// The main bar's buttons under real pointer input, with an editor of another process in front:
// each does what its type says, and the editor keeps the foreground and its focus.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "bar/app_settings.h"
#include "bar/bar_rules.h"
#include "bar/main_bar.h"
#include "foreign_editor.h"
#include "real_input.h"
#include "results/board_window.h"
#include "systap32.h"
#include "win_test_util.h"
#include "writing/fix_write_wnd.h"
#include "writing/ink_store.h"

using scvtest::CentreOnScreen;
using scvtest::ForeignEditor;
using scvtest::PumpUntil;
using scvtest::RealInput;

namespace {

class BarInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.ok());
    ASSERT_NE(editor.edit, nullptr) << "the target editor did not start";
    settings.initX = 560;
    settings.initY = 20;
    settings.penState = scv::PEN_STATE_MOUSE;
    ASSERT_TRUE(bar.Create());
    ShowWindow(bar, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(input.MoveTo(1000, 740));
    ASSERT_TRUE(editor.Prepare());
    ASSERT_TRUE(PumpUntil([&] { return bar.TargetWindow() == editor.frame; }, 2000));
    focusLosses = editor.FocusLosses();
  }
  void TearDown() override { SetHook(TAP_HOOK_SET_ALL, 0); }

  bool ClickButton(int type) {
    for (int i = 0; i < bar.ItemCount(); ++i)
      if (bar.ItemType(i) == type && bar.Button(i)) {
        const POINT p = CentreOnScreen(*bar.Button(i));
        return input.Click(p.x, p.y);
      }
    return false;
  }
  void ExpectEditorKeptTheFocus() {
    EXPECT_EQ(GetForegroundWindow(), editor.frame);
    EXPECT_EQ(editor.FocusInEditor(), editor.edit);
    EXPECT_EQ(editor.FocusLosses(), focusLosses) << "the editor lost the focus for a moment";
  }

  RealInput input;
  ForeignEditor editor;
  scv::MemoryProfile profile;
  scv::CAppSettings settings{profile, scv::SettingsRect{0, 0, 1024, 768},
                             std::vector<std::string>(7)};
  scv::CInkStore store;
  scv::CMainBar bar{settings, store, LoadIcon(nullptr, IDI_APPLICATION)};
  int focusLosses = 0;
};

}  // namespace

TEST_F(BarInput, ThePenButtonCyclesItsStateWithPictureAndHint) {
  toolwin::CHintBmpButton* pen = bar.Button(scv::BAR_PEN_STATE);
  ASSERT_NE(pen, nullptr);
  struct Step {
    int state;
    const char* hint;
  } steps[] = {{2, "笔状态"}, {4, "鼠笔共用"}, {1, "鼠标状态"}};
  EXPECT_EQ(pen->Hover().HintText(), "鼠标状态");
  std::vector<std::vector<COLORREF>> pictures = {scvtest::ScreenPicture(*pen)};
  for (const Step& s : steps) {
    ASSERT_TRUE(ClickButton(scv::BAR_PEN_STATE));
    EXPECT_EQ(settings.penState, s.state);
    EXPECT_EQ(pen->Hover().HintText(), s.hint);
    pictures.push_back(scvtest::ScreenPicture(*pen));
  }
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
  EXPECT_EQ(pictures[0], pictures[3]);  // back to the mouse
  ExpectEditorKeptTheFocus();
}

TEST_F(BarInput, BackspaceSymbolsAndAssociationButtons) {
  const std::wstring before = editor.Text();
  ASSERT_TRUE(ClickButton(scv::BAR_DELETE));
  // The selection (characters 3..7) goes, as a Backspace does.
  ASSERT_TRUE(PumpUntil([&] { return editor.Text() != before; }, 3000));
  EXPECT_EQ(editor.Text(), before.substr(0, 3) + before.substr(7));
  EXPECT_EQ(GetAsyncKeyState(VK_BACK) & 0x8000, 0) << "Backspace left down";

  scv::CBoardWindow& board = *bar.Board();
  for (bool shown : {true, false}) {
    ASSERT_TRUE(ClickButton(scv::BAR_SYMBOLS));
    EXPECT_TRUE(PumpUntil([&] { return board.SymbolsShown() == shown; }, 2000)) << shown;
  }
  const bool association = board.AssociationShown();
  ASSERT_TRUE(ClickButton(scv::BAR_THINK));
  EXPECT_TRUE(PumpUntil([&] { return board.AssociationShown() != association; }, 2000));
  ExpectEditorKeptTheFocus();
}

TEST_F(BarInput, TheTrayIconBringsTheBarBackOnALeftClickOnly) {
  SetHook(TAP_HOOK_SET_ALL, 1);
  ASSERT_TRUE(ClickButton(scv::BAR_MINIMIZE));
  ASSERT_TRUE(bar.InTray());
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  HWND icon = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] {
        HWND tray = FindWindowA("__winex11_standalone_tray", nullptr);
        icon = tray ? FindWindowExA(tray, nullptr, "__winex11_tray_icon", nullptr) : nullptr;
        return icon && IsWindowVisible(icon);
      },
      5000))
      << "no tray icon on the screen";
  const POINT p = CentreOnScreen(icon);
  ASSERT_TRUE(input.MoveTo(p.x, p.y));
  ASSERT_TRUE(RealInput::Xdotool("click 3"));
  scvtest::PumpFor(500);
  EXPECT_TRUE(bar.InTray());
  EXPECT_FALSE(IsWindowVisible(bar));
  ASSERT_TRUE(input.MoveTo(p.x, p.y));
  ASSERT_TRUE(input.Press());
  // The bar comes back at the press and takes the icon away with it: released there, the button
  // would come up over no window at all. It is let go over the editor instead.
  const POINT over = CentreOnScreen(editor.edit);
  ASSERT_TRUE(input.MoveTo(over.x, over.y));
  ASSERT_TRUE(input.Release());
  ASSERT_TRUE(PumpUntil([&] { return !bar.InTray(); }, 3000));
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_TRUE(IsWindowVisible(*bar.Board()));
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);
  // The click went to the tray; the editor has the foreground back.
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == editor.frame; }, 3000));
}

// While a menu is open this thread is inside its loop: another one picks the item.
DWORD WINAPI PickSecondMenuItem(LPVOID) {
  for (int i = 0; i < 250; ++i, Sleep(20)) {
    HWND menu = FindWindowA("#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) continue;
    RECT m;
    GetWindowRect(menu, &m);
    char args[64];
    wsprintfA(args, "mousemove %ld %ld click 1", m.left + 20, m.top + (m.bottom - m.top) * 3 / 4);
    return RealInput::Xdotool(args) ? 0 : 1;
  }
  return 1;
}

TEST_F(BarInput, TheBoardsMenuAtTheRightButtonShowsTheSymbolBox) {
  scv::CBoardWindow& board = *bar.Board();
  ASSERT_FALSE(board.SymbolsShown());
  RECT r;
  GetWindowRect(board, &r);
  ASSERT_TRUE(input.MoveTo(r.right - 6, r.top + 6));  // right of the candidate bar
  HANDLE picker = CreateThread(nullptr, 0, PickSecondMenuItem, nullptr, 0, nullptr);
  ASSERT_TRUE(RealInput::Xdotool("click 3"));
  // Its second item, "符号".
  EXPECT_TRUE(PumpUntil([&] { return board.SymbolsShown(); }, 8000));
  EXPECT_EQ(WaitForSingleObject(picker, 5000), WAIT_OBJECT_0);
  DWORD picked = 1;
  GetExitCodeThread(picker, &picked);
  CloseHandle(picker);
  EXPECT_EQ(picked, 0u) << "no menu";
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == editor.frame; }, 3000));
  EXPECT_EQ(editor.FocusInEditor(), editor.edit);
}
