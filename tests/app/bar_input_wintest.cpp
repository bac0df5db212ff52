// The main bar's buttons under real pointer input, with an editor of another process in front:
// each does what its type says, and the editor keeps the foreground and its focus.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app_settings.h"
#include "bar/bar_rules.h"
#include "bar/main_bar.h"
#include "foreign_editor.h"
#include "real_input.h"
#include "resource.h"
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
    // These replace the loaded values before Create, so the bar starts at this place and in the
    // mouse state, the point from which the pen button's cycle is tested.
    settings.initX = 560;
    settings.initY = 20;
    settings.penState = scv::PEN_STATE_MOUSE;
    ASSERT_TRUE(bar.Create());
    // Shows the bar without activating it; a plain show could take the foreground from the editor.
    ShowWindow(bar, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(input.MoveTo(1000, 740));
    ASSERT_TRUE(editor.Prepare());
    ASSERT_TRUE(PumpUntil([&] { return bar.TargetWindow() == editor.frame; }, 2000));
    // Read last, so that focus changes during the set-up are not counted against the test.
    focusLosses = editor.FocusLosses();
  }
  // The hook state outlasts the bar object, and one test sets it to 1; clearing it keeps that from
  // reaching the next test.
  void TearDown() override { SetHook(TAP_HOOK_SET_ALL, 0); }

  // Clicks the first item of the given type that has a button. It returns false if there is none,
  // so callers must assert the result.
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
  scv::CAppSettings settings{profile, scv::Rect{0, 0, 1024, 768}, std::vector<std::string>(7)};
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
  // Characters 3 to 6 disappear: "abcdefghij" would become "abchij".
  EXPECT_EQ(editor.Text(), before.substr(0, 3) + before.substr(7));
  EXPECT_EQ(GetAsyncKeyState(VK_BACK) & 0x8000, 0) << "Backspace left down";

  scv::CBoardWindow& board = *bar.Board();
  // The first click has to show the symbols and the second to hide them again.
  for (bool shown : {true, false}) {
    ASSERT_TRUE(ClickButton(scv::BAR_SYMBOLS));
    EXPECT_TRUE(PumpUntil([&] { return board.SymbolsShown() == shown; }, 2000)) << shown;
  }
  // The starting state is read, not assumed; the test asks only that a click reverses it.
  const bool association = board.AssociationShown();
  ASSERT_TRUE(ClickButton(scv::BAR_THINK));
  EXPECT_TRUE(PumpUntil([&] { return board.AssociationShown() != association; }, 2000));
  ExpectEditorKeptTheFocus();
}

// The user's hand while this thread is inside a menu's or a dialog's loop: from another thread
// it clicks the menu items named, one open menu after the other (a popup item opens the next),
// with the real pointer, then waits for the dialog titled `dialog` and closes it with `close`.
// Holds what it saw: the texts of the items it found and the dialog.
class MenuHand {
 public:
  MenuHand(std::vector<std::string> items, std::string dialog, UINT close)
      : m_items(std::move(items)), m_dialog(std::move(dialog)), m_close(close) {
    m_thread = std::thread([this] { Play(); });
  }
  ~MenuHand() { Wait(); }
  void Wait() {
    if (m_thread.joinable()) m_thread.join();
  }
  int ItemsClicked() const { return m_clicked; }
  bool DialogSeen() const { return m_dialogSeen; }

  // The screen rectangle of the item `text` in an open menu.
  static bool FindItem(const std::string& text, RECT& where) {
    for (HWND w = FindWindowExA(nullptr, nullptr, "#32768", nullptr); w;
         w = FindWindowExA(nullptr, w, "#32768", nullptr)) {
      DWORD_PTR menu = 0;
      if (!IsWindowVisible(w) ||
          !SendMessageTimeoutA(w, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 1000, &menu) || !menu)
        continue;
      HMENU m = reinterpret_cast<HMENU>(menu);
      for (int i = 0; i < GetMenuItemCount(m); ++i) {
        char label[64] = "";
        GetMenuStringA(m, i, label, sizeof label, MF_BYPOSITION);
        if (text == label && GetMenuItemRect(nullptr, m, i, &where)) return true;
      }
    }
    return false;
  }

 private:
  void Play() {
    for (const std::string& item : m_items) {
      RECT r;
      int tries = 0;
      while (!FindItem(item, r) && ++tries < 250) Sleep(20);
      if (tries == 250) {
        // No such item: a click away from every window closes what is open, so that the test
        // goes on to its failure instead of waiting in the menu.
        RealInput::Xdotool("mousemove 1010 750 click 1");
        return;
      }
      // Over the item first, so that the menu sees the pointer move there, then the click.
      char args[96];
      wsprintfA(args, "mousemove %ld %ld sleep 0.2 click 1", (r.left + r.right) / 2,
                (r.top + r.bottom) / 2);
      if (!RealInput::Xdotool(args)) return;
      ++m_clicked;
      Sleep(300);
    }
    for (int i = 0; i < 400 && !m_dialog.empty(); ++i, Sleep(20)) {
      HWND dialog = FindWindowA("#32770", m_dialog.c_str());
      if (!dialog || !IsWindowVisible(dialog)) continue;
      m_dialogSeen = true;
      Sleep(200);
      PostMessageA(dialog, WM_COMMAND, m_close, 0);
      return;
    }
  }
  std::vector<std::string> m_items;
  std::string m_dialog;
  UINT m_close;
  int m_clicked = 0;
  bool m_dialogSeen = false;
  std::thread m_thread;
};

TEST_F(BarInput, TheTrayIconsMenuAndALeftClickBringTheBarBack) {
  SetHook(TAP_HOOK_SET_ALL, 1);
  ASSERT_TRUE(ClickButton(scv::BAR_MINIMIZE));
  ASSERT_TRUE(bar.InTray());
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  HWND icon = nullptr;
  auto iconShown = [&] {
    HWND tray = FindWindowA("__winex11_standalone_tray", nullptr);
    icon = tray ? FindWindowExA(tray, nullptr, "__winex11_tray_icon", nullptr) : nullptr;
    return icon && IsWindowVisible(icon);
  };
  ASSERT_TRUE(PumpUntil(iconShown, 5000)) << "no tray icon on the screen";
  POINT p = CentreOnScreen(icon);
  ASSERT_TRUE(input.MoveTo(p.x, p.y));
  {
    // A right click opens the icon's menu; "选项对话框" brings the bar back with the board
    // options over it.
    MenuHand hand({"选项对话框"}, "结果板", IDOK);
    ASSERT_TRUE(RealInput::Xdotool("click 3"));
    EXPECT_TRUE(PumpUntil([&] { return !bar.InTray(); }, 8000));
    hand.Wait();
    EXPECT_EQ(hand.ItemsClicked(), 1) << "no tray menu";
    EXPECT_TRUE(hand.DialogSeen());
  }
  scvtest::PumpFor(100);
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == editor.frame; }, 3000));

  ASSERT_TRUE(ClickButton(scv::BAR_MINIMIZE));
  ASSERT_TRUE(bar.InTray());
  ASSERT_TRUE(PumpUntil(iconShown, 5000)) << "no tray icon on the screen";
  p = CentreOnScreen(icon);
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
  // Looks up to 250 times, 20 ms apart, which gives the menu about five seconds to appear.
  for (int i = 0; i < 250; ++i, Sleep(20)) {
    // The system's window class for popup menus.
    HWND menu = FindWindowA("#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) continue;
    RECT m;
    GetWindowRect(menu, &m);
    char args[64];
    // Three quarters of the way down is the middle of the lower of two equal items: a menu from
    // 100 to 140 is clicked at 130. A different number of items would need another fraction.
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
  // Started before the right click, because the menu's own loop then holds this thread until an
  // item is picked.
  HANDLE picker = CreateThread(nullptr, 0, PickSecondMenuItem, nullptr, 0, nullptr);
  ASSERT_TRUE(RealInput::Xdotool("click 3"));
  // Its second item, "符号".
  EXPECT_TRUE(PumpUntil([&] { return board.SymbolsShown(); }, 8000));
  // The exit code is meaningful only once the thread has ended.
  EXPECT_EQ(WaitForSingleObject(picker, 5000), WAIT_OBJECT_0);
  DWORD picked = 1;
  GetExitCodeThread(picker, &picked);
  CloseHandle(picker);
  EXPECT_EQ(picked, 0u) << "no menu";
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == editor.frame; }, 3000));
  EXPECT_EQ(editor.FocusInEditor(), editor.edit);
}

// What the bar's menus open, chosen with the real pointer as a user does: the "Param" button's
// menu (with its "系统设置" popup) and the bar's own system menu at a right click on the bar.
TEST_F(BarInput, TheMenusReachTheWordLibraryLearningBoardOptionsAndSettings) {
  const POINT between = [&] {
    // The bar's own row under the buttons, clear of the board.
    RECT button, board;
    GetWindowRect(*bar.Button(scv::BAR_PARAM), &button);
    GetWindowRect(*bar.Board(), &board);
    return POINT{board.left + 60, (button.bottom + board.top) / 2};
  }();
  struct Case {
    bool systemMenu;
    std::vector<std::string> items;
    const char* dialog;
    UINT close;
  } cases[] = {
      {false, {"自定义词库"}, "自定义词库", IDCANCEL},
      {false, {"单字学习"}, "单字学习", IDOK},
      {false, {"系统设置", "选项对话框"}, "结果板", IDOK},
      {true, {"系统参数设置..."}, "参数设置", IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    MenuHand hand(c.items, c.dialog, c.close);
    if (c.systemMenu) {
      ASSERT_TRUE(input.MoveTo(between.x, between.y));
      ASSERT_TRUE(RealInput::Xdotool("click 3"));
    } else {
      ASSERT_TRUE(ClickButton(scv::BAR_PARAM));
    }
    EXPECT_TRUE(
        PumpUntil([&] { return hand.DialogSeen() && !FindWindowA("#32770", c.dialog); }, 10000));
    hand.Wait();
    EXPECT_EQ(hand.ItemsClicked(), static_cast<int>(c.items.size()));
    EXPECT_TRUE(hand.DialogSeen());
    scvtest::PumpFor(100);
  }
  // "退出" of the system menu leaves as the exit command does.
  SetHook(TAP_HOOK_SET_ALL, 1);
  profile.ClearWrites();
  MenuHand hand({"退出"}, "", 0);
  ASSERT_TRUE(input.MoveTo(between.x, between.y));
  ASSERT_TRUE(RealInput::Xdotool("click 3"));
  EXPECT_TRUE(PumpUntil([&] { return GetHookState(TAP_HOOK_SET_ALL) == 0; }, 8000));
  hand.Wait();
  EXPECT_EQ(hand.ItemsClicked(), 1);
  // The bar's place is saved, as the exit command saves it (its quit message went by here).
  ASSERT_FALSE(profile.Writes().empty());
  EXPECT_EQ(profile.Writes()[0].key, "InitX");
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == editor.frame; }, 3000));
}

// The writing window's system menu, opened at its caption's icon: the number of boxes.
TEST_F(BarInput, TheWritingWindowsSystemMenuSetsTheNumberOfBoxes) {
  scv::CFixWriteWnd* writing = bar.WritingWindow();
  ASSERT_NE(writing, nullptr);
  settings.screenOrFix = 1;
  SendMessageA(bar, WM_COMMAND, ID_SPLASH_ENDED, 0);
  ASSERT_TRUE(IsWindowVisible(*writing));
  for (int n : {3, 1, 2}) {
    static const char* const kItems[] = {"一个书写框", "两个书写框", "三个书写框"};
    // The system menu's icon at the left of the caption.
    RECT w;
    GetWindowRect(*writing, &w);
    const int frame = GetSystemMetrics(SM_CXFRAME);
    MenuHand hand({kItems[n - 1]}, "", 0);
    ASSERT_TRUE(input.MoveTo(w.left + frame + 6, w.top + GetSystemMetrics(SM_CYFRAME) + 6));
    ASSERT_TRUE(RealInput::Xdotool("click 1"));
    EXPECT_TRUE(PumpUntil([&] { return writing->BoxCount() == n; }, 8000)) << n;
    hand.Wait();
    EXPECT_EQ(hand.ItemsClicked(), 1) << n;
    EXPECT_EQ(settings.boxCount, n);
    // Kept in the file at once.
    const std::string* kept = profile.Find("书写框", "书写框数目");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, std::to_string(n));
  }
  ExpectEditorKeptTheFocus();
}
