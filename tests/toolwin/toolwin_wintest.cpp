// The tool-window bases, buttons, balloon and pick bar as a user meets them: a foreign editor
// (another process) has the foreground with a selection, and the X pointer clicks our windows.
// Whatever is clicked, the editor keeps the foreground, its focus, caret and selection.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "buttons.h"
#include "foreign_editor.h"
#include "hint_wnd.h"
#include "popup_wnd.h"
#include "real_input.h"
#include "resource.h"
#include "results/pick_cells.h"
#include "results/select_bar.h"
#include "scrivlet_shared.h"
#include "win_test_util.h"

using scvtest::CentreOnScreen;
using scvtest::ForeignEditor;
using scvtest::PumpPending;
using scvtest::PumpUntil;
using scvtest::RealInput;

namespace {

const UINT kHintButtonId = 1001, kBmpButtonId = 1002, kDisabledButtonId = 1003;
// The bar's id also comes back in the low word of lParam when a cell is picked.
const UINT kArrowId = 1004, kBarId = 222;
// 27 units: the bar shows the first 11.
const char kBarText[] = "中国人民大会堂前面的广场上有很多人在散步和放风筝今天";

struct Command {
  WPARAM wParam;
  LPARAM lParam;
  bool buttonDown;  // the left button was still down when it arrived
};

// Our top-level tool window holding the controls under test; records what reaches it.
class Host : public toolwin::CPopupWnd {
 public:
  // In order of arrival, so back() is the latest one.
  std::vector<Command> commands;
  int trackingTicks = 0;
  // Counts even a brief activation, which a look at the foreground window afterwards would miss.
  int activations = 0;
  UINT menuChoice = 0;
  // Null until the fixture sets it; WindowProc opens no menu before that.
  toolwin::CArrowButton* arrow = nullptr;

  bool Create(int x, int y, int w, int h) {
    const char* cls = RegisterNamedClass(0, LoadCursor(nullptr, IDC_ARROW),
                                         toolwin::ClassBrush(0xC0C0C0), nullptr, "ToolwinHost");
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, cls, "Toolwin Host", WS_POPUP | WS_BORDER, x, y,
                  w, h, nullptr, nullptr))
      return false;
    // Shows the window without activating it, so creating it does not take the foreground away
    // from the editor.
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    UpdateWindow(m_hWnd);
    return true;
  }
  int Count(UINT id) const {
    int n = 0;
    for (const Command& c : commands)
      if (LOWORD(c.wParam) == id) ++n;
    return n;
  }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_COMMAND) {
      // The high bit tells whether the button is down at this moment. It separates a command sent
      // at the press from one posted at the release.
      commands.push_back({wParam, lParam, (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0});
      // The menu is run inside this handler, so menuChoice is set only after the menu has closed.
      if (LOWORD(wParam) == kArrowId && arrow) menuChoice = arrow->PopupMenuBelow(IDR_BOARD_MENU);
      return 0;
    }
    // Only counted here; the message still goes on to the base class, as does the activation
    // below.
    if (msg == WM_TIMER && wParam == kTrackingTimer) ++trackingTicks;
    if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) ++activations;
    return CPopupWnd::WindowProc(msg, wParam, lParam);
  }
};

class ToolWindows : public ::testing::Test {
 protected:
  // The order matters: our windows are created and shown first, then the pointer is moved away and
  // the editor prepared. The count of focus losses is taken last, so disturbances during the setup
  // do not count against a test.
  void SetUp() override {
    ASSERT_TRUE(input.ok());
    ASSERT_NE(editor.frame, nullptr) << "the target editor did not start";
    ASSERT_NE(editor.edit, nullptr);
    ASSERT_TRUE(host.Create(500, 40, 420, 200));
    ASSERT_TRUE(hintButton.Create("确定", WS_VISIBLE, RECT{10, 10, 90, 40}, host, kHintButtonId));
    hintButton.SetHint(1, "按下确定，把结果送出");
    ASSERT_TRUE(bmpButton.Create("", WS_VISIBLE, RECT{100, 10, 140, 50}, host, kBmpButtonId));
    ASSERT_EQ(bmpButton.LoadBitmaps("PARAMU", nullptr), 1);
    bmpButton.SetHint(1, 4u);  // "功能设置"
    ASSERT_TRUE(disabledButton.Create("取消", WS_VISIBLE | WS_DISABLED, RECT{150, 10, 230, 40},
                                      host, kDisabledButtonId));
    ASSERT_TRUE(arrow.Create(RECT{240, 10, 262, 40}, host, kArrowId));
    // Lets the host open the menu when the arrow button's command arrives.
    host.arrow = &arrow;
    const int c = host.CellSize();
    ASSERT_GT(c, 8);
    // Room for eleven cells plus 4 pixels. The cell size is asked from the host, so the layout is
    // not tied to one font or screen size.
    ASSERT_TRUE(bar.Create(host, kBarId, RECT{10, 60, 10 + 11 * c + 4, 60 + c + 4}));
    bar.SetText(kBarText);
    ShowWindow(bar, SW_SHOWNOACTIVATE);
    // Start from a pointer far from every window.
    ASSERT_TRUE(input.MoveTo(1000, 740));
    ASSERT_TRUE(editor.Prepare());
    // Tracking runs on a timer, so the host needs a moment to take note of the editor. Without
    // this wait a test could start with no target.
    ASSERT_TRUE(PumpUntil([&] { return host.TargetWindow() == editor.frame; }, 2000));
    focusLosses = editor.FocusLosses();
  }

  // The editor still has the foreground, its focus, caret and selection, and never lost focus.
  void ExpectEditorUntouched() {
    EXPECT_EQ(GetForegroundWindow(), editor.frame);
    EXPECT_EQ(editor.FocusInEditor(), editor.edit);
    // A selection from 3 to 7, with the start in the low word and the end in the high word, as
    // EM_GETSEL returns it.
    EXPECT_EQ(editor.Selection(), static_cast<DWORD>(MAKELONG(3, 7)));
    // The checks above see only the present state; this count also catches a focus that was lost
    // and given back.
    EXPECT_EQ(editor.FocusLosses(), focusLosses) << "the editor lost the focus for a moment";
    EXPECT_EQ(host.activations, 0) << "our window was activated for a moment";
  }

  RealInput input;
  ForeignEditor editor;
  // Declared before the controls, so it is destroyed after them.
  Host host;
  toolwin::CHintButton hintButton;
  toolwin::CHintBmpButton bmpButton;
  toolwin::CPseudoButton disabledButton;
  toolwin::CArrowButton arrow;
  scv::CSelectBar bar{0};
  int focusLosses = 0;
};

void CALLBACK CloseOurMessageBox(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (HWND box = FindWindowA("#32770", "ours")) PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST_F(ToolWindows, TargetFollowsTheForeignForegroundAndIgnoresOurWindows) {
  EXPECT_TRUE(toolwin::IsOwnWindow(host));
  EXPECT_TRUE(toolwin::IsOwnWindow(hintButton));
  EXPECT_TRUE(toolwin::IsOwnWindow(bar));
  EXPECT_EQ(toolwin::FocusOfForeground(), editor.edit);

  // A message box of ours (a window of this process without the marker) in front: the target
  // stays the editor, and once the box is closed the editor has the foreground back, with its
  // focus where it was, though the box handed the activation to its owner, one of ours.
  SetTimer(nullptr, 0, 300, CloseOurMessageBox);
  MessageBoxA(host, "a message", "ours", MB_OK);
  EXPECT_EQ(host.TargetWindow(), editor.frame);
  EXPECT_TRUE(PumpUntil(
      [&] {
        return GetForegroundWindow() == editor.frame && editor.FocusInEditor() == editor.edit;
      },
      5000));
  // The other base keeps its own state.
  EXPECT_EQ(&toolwin::CPopupView::Family() == &toolwin::CPopupWnd::Family(), false);
}

TEST_F(ToolWindows, PickingACellReportsItsUnitAtThePressAndKeepsTheEditor) {
  const int c = host.CellSize();
  POINT p = {scv::PickCellLeft(2, c) + c / 2, 1 + c / 2};
  ClientToScreen(bar, &p);
  ASSERT_TRUE(input.MoveTo(p.x, p.y));
  ASSERT_TRUE(PumpUntil([&] { return bar.HotIndex() == 2; }, 2000));
  ASSERT_TRUE(input.Press());
  // Sent at the press, with the button still down: 人 (C8 CB) from cell 2, and the bar's id.
  ASSERT_EQ(host.Count(IDN_BAR_PICK), 1);
  const Command pick = host.commands.back();
  EXPECT_TRUE(pick.buttonDown);
  EXPECT_EQ(static_cast<unsigned long>(pick.lParam), (0xCBC8UL << 16) | kBarId);
  ASSERT_TRUE(input.Release());
  ExpectEditorUntouched();

  // Cells beyond the eleventh are never hot, and a click there picks nothing.
  POINT beyond = {scv::PickCellLeft(11, c) + 2, 1 + c / 2};
  ClientToScreen(bar, &beyond);
  ASSERT_TRUE(input.MoveTo(beyond.x, beyond.y));
  EXPECT_EQ(bar.HotIndex(), -1);
  ASSERT_TRUE(input.Press());
  ASSERT_TRUE(input.Release());
  EXPECT_EQ(host.Count(IDN_BAR_PICK), 1);
  ExpectEditorUntouched();
}

TEST_F(ToolWindows, DraggingABarMovesTheMainWindowByTheDistance) {
  const int c = host.CellSize();
  RECT before;
  GetWindowRect(host, &before);
  // Past the last cell: a press there picks nothing and only drags.
  POINT p = {scv::PickCellLeft(11, c) + 2, 1 + c / 2};
  ClientToScreen(bar, &p);
  ASSERT_TRUE(input.MoveTo(p.x, p.y));
  ASSERT_TRUE(input.Press());
  ASSERT_TRUE(input.MoveTo(p.x - 30, p.y + 20));
  ASSERT_TRUE(input.Release());
  RECT after;
  GetWindowRect(host, &after);
  EXPECT_EQ(after.left - before.left, -30);
  EXPECT_EQ(after.top - before.top, 20);
  EXPECT_EQ(host.Count(IDN_BAR_PICK), 0);
  ExpectEditorUntouched();
}

TEST_F(ToolWindows, APressCancelledByMovingOffPostsNothingAndMovingBackClicksOnce) {
  const POINT on = CentreOnScreen(hintButton);
  RECT hostRect;
  GetWindowRect(host, &hostRect);
  // A spot in the host's lower part, so the pointer leaves the button without leaving our window.
  const POINT off = {hostRect.left + 300, hostRect.top + 150};

  ASSERT_TRUE(input.MoveTo(on.x, on.y));
  ASSERT_TRUE(input.Press());
  EXPECT_TRUE(hintButton.State() & toolwin::CPressButton::kPressed);
  ASSERT_TRUE(input.MoveTo(off.x, off.y));
  // The pressed look follows the pointer while the button is held; what counts is where the
  // pointer is at the release.
  EXPECT_FALSE(hintButton.State() & toolwin::CPressButton::kPressed);
  ASSERT_TRUE(input.Release());
  EXPECT_EQ(host.Count(kHintButtonId), 0);

  ASSERT_TRUE(input.MoveTo(on.x, on.y));
  ASSERT_TRUE(input.Press());
  ASSERT_TRUE(input.MoveTo(off.x, off.y));
  // Coming back during the same press arms the button again, so the release below gives one
  // command and not two.
  ASSERT_TRUE(input.MoveTo(on.x + 1, on.y));
  EXPECT_TRUE(hintButton.State() & toolwin::CPressButton::kPressed);
  ASSERT_TRUE(input.Release());
  ASSERT_EQ(host.Count(kHintButtonId), 1);
  EXPECT_EQ(host.commands.back().lParam, reinterpret_cast<LPARAM>(hintButton.GetSafeHwnd()));
  // A high word of 0 is BN_CLICKED, so the host can treat it like the click of a standard button.
  EXPECT_EQ(HIWORD(host.commands.back().wParam), 0);
  EXPECT_FALSE(host.commands.back().buttonDown);  // posted at the release
  ExpectEditorUntouched();
}

TEST_F(ToolWindows, TheBalloonShowsAfterTheRestTimeBelowTheButtonAndHidesAfterTheShowTime) {
  // The balloon's window exists from the start and is only shown and hidden, so one handle serves
  // the whole test.
  HWND balloon = bmpButton.Hover().Balloon()->GetSafeHwnd();
  ASSERT_NE(balloon, nullptr);
  ASSERT_FALSE(IsWindowVisible(balloon));
  const POINT on = CentreOnScreen(bmpButton);
  ASSERT_TRUE(input.MoveTo(on.x, on.y));
  const DWORD rested = GetTickCount();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(balloon) != FALSE; }, 5000));
  const DWORD shown = GetTickCount();
  // Measured from the end of the pointer's move, so a balloon that came up at once would fail
  // here.
  EXPECT_GE(shown - rested, 240u) << "shown before the pointer had rested";

  RECT b, button;
  GetWindowRect(balloon, &b);
  GetWindowRect(bmpButton, &button);
  // The same rule as in the layout: 10 pixels below the button, with the left edge at the
  // pointer's x.
  EXPECT_EQ(b.top, button.bottom + 10);
  EXPECT_EQ(b.left, on.x);
  // The balloon must not take the foreground when it appears, or the editor would lose its focus.
  EXPECT_NE(GetForegroundWindow(), balloon);

  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(balloon); }, 10000));
  // `shown` is when the poll saw the balloon, a little after it appeared: a margin for that lag.
  EXPECT_GE(GetTickCount() - shown, 2900u) << "hidden before the show time ran out";
  ExpectEditorUntouched();
}

TEST_F(ToolWindows, ADisabledButtonIsDrawnGreyAndIgnoresClicks) {
  EXPECT_EQ(disabledButton.State(), static_cast<unsigned>(toolwin::CPressButton::kDisabled));
  // Forces the painting to happen now, so the pixels read below are those of the finished button.
  RedrawWindow(disabledButton, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT r;
  GetClientRect(disabledButton, &r);
  int grey = 0, black = 0;
  {
    HDC dc = GetDC(disabledButton);
    // Two pixels are left out on each side, so that the colours of the frame are not counted as
    // text.
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x) {
        const COLORREF px = GetPixel(dc, x, y);
        if (px == 0x808080) ++grey;
        if (px == 0) ++black;
      }
    ReleaseDC(disabledButton, dc);
  }
  EXPECT_GT(grey, 10) << "no grey text";
  EXPECT_EQ(black, 0) << "black text on a disabled button";

  const POINT on = CentreOnScreen(disabledButton);
  ASSERT_TRUE(input.Click(on.x, on.y));
  // The state is checked after the click too: a press must leave no mark on the disabled button.
  EXPECT_EQ(host.Count(kDisabledButtonId), 0);
  EXPECT_EQ(disabledButton.State(), static_cast<unsigned>(toolwin::CPressButton::kDisabled));
  ExpectEditorUntouched();
}

// The menu of the arrow button: opened at the button's lower left corner, its first item clicked.
RECT g_menuRect;
// The menu keeps this thread in its own loop, so the test cannot click by itself. That loop still
// dispatches timer messages, and this callback gets its turn there.
void CALLBACK ClickFirstMenuItem(HWND, UINT, UINT_PTR timer, DWORD) {
  // "#32768" is the window class of menus.
  HWND menu = FindWindowA("#32768", nullptr);
  // The timer goes on, so the next tick looks again until the menu is visible.
  if (!menu || !IsWindowVisible(menu)) return;
  // Stopped before the click, so that a later tick cannot click a second time.
  KillTimer(nullptr, timer);
  GetWindowRect(menu, &g_menuRect);
  // 20 to the right and 10 down from the corner lies in the first item.
  RealInput::Xdotool("mousemove " + std::to_string(g_menuRect.left + 20) + " " +
                     std::to_string(g_menuRect.top + 10) + " click 1");
}

TEST_F(ToolWindows, TheArrowButtonOpensItsMenuBelowAndReturnsTheChoice) {
  const POINT on = CentreOnScreen(arrow);
  g_menuRect = RECT{};
  // Set before the click because the menu opens while the click is handled. The timer has no
  // window, so its callback is run by whichever loop of this thread dispatches the message.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, ClickFirstMenuItem);
  ASSERT_TRUE(input.Click(on.x, on.y));
  EXPECT_TRUE(PumpUntil([&] { return host.menuChoice != 0; }, 10000));
  // Ends the timer if no menu ever appeared; otherwise the callback has already done so.
  KillTimer(nullptr, timer);
  RECT button;
  GetWindowRect(arrow, &button);
  EXPECT_EQ(g_menuRect.left, button.left);
  EXPECT_EQ(g_menuRect.top, button.bottom);
  EXPECT_EQ(host.menuChoice, static_cast<UINT>(ID_ASSOC_WORDS));
}

}  // namespace

namespace {

// Adds nothing to the base, so the tests below see the base's own behaviour.
class PlainPopup : public toolwin::CPopupWnd {};

TEST(WindowClasses, NamedClassesAreReusedOrReregisteredOnlyWhenUnused) {
  HCURSOR arrowCursor = LoadCursor(nullptr, IDC_ARROW);
  HBRUSH grey = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  PlainPopup w;
  std::string name = w.RegisterNamedClass(0, arrowCursor, grey, nullptr, "ScvTestNamed");
  EXPECT_EQ(name, "ScvTestNamed");
  ASSERT_TRUE(w.CreateEx(0, name.c_str(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // CreateEx puts the marker into the window's user data, which is where it can be read from a
  // handle alone.
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), static_cast<LONG_PTR>(OWN_WINDOW_MARKER));
  // A window of the class exists: another brush cannot replace it.
  w.RegisterNamedClass(0, arrowCursor, white, nullptr, "ScvTestNamed");
  WNDCLASSA info;
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "ScvTestNamed", &info));
  // The second registration left the class as it was: the old brush is still there.
  EXPECT_EQ(info.hbrBackground, grey);
  EXPECT_EQ(info.cbWndExtra, 4);
  // With its last window gone the class is free, so the same call as before now replaces the
  // brush.
  w.DestroyWindow();
  w.RegisterNamedClass(0, arrowCursor, white, nullptr, "ScvTestNamed");
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "ScvTestNamed", &info));
  EXPECT_EQ(info.hbrBackground, white);

  char expected[64];
  wsprintfA(expected, "Afx:%x:%x:%x:%x", CS_DBLCLKS,
            static_cast<unsigned>(reinterpret_cast<UINT_PTR>(arrowCursor)),
            static_cast<unsigned>(reinterpret_cast<UINT_PTR>(grey)), 0u);
  // Without a name the class is named after its attributes, so equal attributes lead to the same
  // name. The expected text uses the handles of this run, as they are not fixed values.
  EXPECT_STREQ(w.RegisterNamedClass(CS_DBLCLKS, arrowCursor, grey, nullptr, nullptr), expected);
  EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), expected, &info));
}

}  // namespace

namespace {

// Only one window of a base runs the tracking timer; the others rely on it.
TEST(TargetTracking, GoesOnWhenTheTrackingWindowCloses) {
  auto make = [](PlainPopup& w) {
    const char* cls = w.RegisterNamedClass(0, nullptr, nullptr, nullptr, "ScvTrackingTest");
    return w.CreateEx(0, cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  };
  PlainPopup first, second;
  ASSERT_TRUE(make(first));
  ASSERT_TRUE(make(second));
  first.DestroyWindow();
  ForeignEditor editor;
  ASSERT_TRUE(editor.Prepare());
  EXPECT_TRUE(PumpUntil([&] { return second.TargetWindow() == editor.frame; }, 5000));
}

}  // namespace

namespace {

// A base of its own: what is reported to it stays with it.
toolwin::ToolFamily g_reportedFamily;

class ReportedWindow : public toolwin::CToolWindow {
 public:
  int ticks = 0;
  ReportedWindow() : CToolWindow(g_reportedFamily) {}
  bool Create() {
    const char* cls = RegisterNamedClass(0, nullptr, nullptr, nullptr, "ScvReportedTest");
    if (!CreateEx(WS_EX_TOOLWINDOW, cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr))
      return false;
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    return true;
  }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_TIMER && wParam == kTrackingTimer) ++ticks;
    return CToolWindow::WindowProc(msg, wParam, lParam);
  }
};

// Ticks of timer 99 over `ms` milliseconds of pumping.
int TicksOver(ReportedWindow& w, DWORD ms) {
  const int before = w.ticks;
  const DWORD start = GetTickCount();
  PumpUntil([&] { return GetTickCount() - start >= ms; }, ms + 1000);
  return w.ticks - before;
}

void ReportForeground(HWND hwnd) {
  NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, hwnd, OBJID_WINDOW, CHILDID_SELF);
}

// Where the system reports each change of the foreground, the base tracks by those reports and
// its timer stops; until the first report (Wine never sends one) the timer looks.
TEST(TargetTracking, FollowsTheReportsOfTheForegroundOnceTheyComeWithoutTheTimer) {
  ForeignEditor editor;
  ASSERT_TRUE(editor.Prepare());
  ReportedWindow w;
  ASSERT_TRUE(w.Create());
  ASSERT_NE(g_reportedFamily.foregroundHook, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return w.TargetWindow() == editor.frame; }, 5000));
  EXPECT_GT(TicksOver(w, 200), 2) << "no report yet: the timer must look";

  ReportForeground(editor.frame);
  ASSERT_TRUE(PumpUntil([&] { return g_reportedFamily.foregroundReported; }, 2000));
  TicksOver(w, 50);  // the tick under way stops the timer
  EXPECT_EQ(TicksOver(w, 300), 0) << "the timer still runs with the hook reporting";
  EXPECT_EQ(w.TargetWindow(), editor.frame);

  // One of ours comes to the front: once reported, the editor gets the foreground back, and
  // stays the target.
  SetForegroundWindow(w);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == w.GetSafeHwnd(); }, 2000));
  ReportForeground(w);
  EXPECT_TRUE(PumpUntil(
      [&] {
        return GetForegroundWindow() == editor.frame && editor.FocusInEditor() == editor.edit;
      },
      2000));
  EXPECT_EQ(w.TargetWindow(), editor.frame);

  // The last window gone, the base neither hooks nor counts the reports any more.
  w.DestroyWindow();
  EXPECT_EQ(g_reportedFamily.foregroundHook, nullptr);
  EXPECT_FALSE(g_reportedFamily.foregroundReported);
}

}  // namespace
