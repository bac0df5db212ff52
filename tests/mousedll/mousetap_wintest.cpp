// mousetap in one process: the object's install and removal, its run-time class, the trace
// only in the writing state and never for negative codes, and mouse input that still arrives
// unchanged while the hook is installed. (Other processes: the mousetap scenario.)
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "mousetap.h"

namespace {

// The debug output of this process: OutputDebugString raises a printing exception first.
std::vector<std::string> g_trace;
// OutputDebugStringA passes the text's length in ExceptionInformation[0] and its address in [1],
// hence the check for two parameters. The handler only copies the text; continuing the search
// leaves the exception to be dealt with as if no one had listened.
LONG CALLBACK CatchTrace(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  if (r->ExceptionCode == DBG_PRINTEXCEPTION_C && r->NumberParameters >= 2)
    g_trace.emplace_back(reinterpret_cast<const char*>(r->ExceptionInformation[1]));
  return EXCEPTION_CONTINUE_SEARCH;
}

// Counts whole-line matches, so the argument must include the trailing newline; each comparison
// adds 0 or 1.
int Count(const std::string& line) {
  int n = 0;
  for (const std::string& t : g_trace) n += t == line;
  return n;
}

// Empties the queue before testing the condition, so the condition is tested at least once even
// with ms 0. A null condition simply pumps messages for ms milliseconds and returns false.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    if (done && done()) return true;
    // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (GetTickCount() - start >= ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::vector<POINT> g_moves;
int g_presses;
LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEMOVE) {
    POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(hwnd, &pt);
    g_moves.push_back(pt);
  }
  if (msg == WM_LBUTTONDOWN) ++g_presses;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Each test gets a new hook object, but the installed hook is shared between objects and the free
// function MsgHookProc follows the writing state. TearDown therefore resets both, or they could
// leak into the next test.
class Mousetap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Registered once for the suite: a second registration would record every line twice.
    AddVectoredExceptionHandler(1, CatchTrace);
    InitDll();
  }
  void SetUp() override { g_trace.clear(); }
  void TearDown() override {
    hook.SetWritingState(0);
    hook.Stop();
  }
  CMsgHook hook;
};

TEST_F(Mousetap, StartAndStopShareOneHandle) {
  EXPECT_EQ(hook.Stop(), 0);  // nothing installed
  HHOOK h = hook.Start();
  ASSERT_NE(h, nullptr);
  {
    CMsgHook other;
    EXPECT_NE(other.Stop(), 0);  // removes the hook the first object installed
  }
  // The other object has already removed the hook, so nothing is left to stop.
  EXPECT_EQ(hook.Stop(), 0);
  ASSERT_NE(hook.Start(), nullptr);
  { CMsgHook gone; }  // its destructor stops the shared hook
  EXPECT_EQ(hook.Stop(), 0);
}

TEST_F(Mousetap, RunTimeClass) {
  EXPECT_STREQ(CMsgHook::classCMsgHook.className, "CMsgHook");
  EXPECT_STREQ(CMsgHook::_GetBaseClass()->className, "CObject");
  fw::CObject* object = CMsgHook::classCMsgHook.CreateObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetRuntimeClass(), &CMsgHook::classCMsgHook);
  EXPECT_TRUE(object->IsKindOf(&CMsgHook::classCMsgHook));
  static_cast<CMsgHook*>(object)->AssertValid();
  delete object;
}

TEST_F(Mousetap, TraceOnlyInTheWritingStateAndForCodesFromZero) {
  MOUSEHOOKSTRUCT info{};
  const LPARAM lp = reinterpret_cast<LPARAM>(&info);
  MsgHookProc(HC_ACTION, WM_MOUSEMOVE, lp);
  EXPECT_TRUE(g_trace.empty());
  hook.SetWritingState(7);
  MsgHookProc(HC_ACTION, WM_MOUSEMOVE, lp);
  MsgHookProc(HC_NOREMOVE, WM_LBUTTONDOWN, lp);
  MsgHookProc(-1, WM_MOUSEMOVE, lp);
  // The code is the message number in hex: WM_MOUSEMOVE is 0x200 and WM_LBUTTONDOWN 0x201.
  // HC_NOREMOVE is 3, so it is traced, while the call with -1 adds no line.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"The code is: 200\n", "The code is: 201\n"}));
  hook.SetWritingState(0);
  MsgHookProc(HC_ACTION, WM_RBUTTONUP, lp);
  EXPECT_EQ(g_trace.size(), 2u);
}

TEST_F(Mousetap, InputPassesWhileHooked) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = TargetProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"MousetapTarget";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  HWND target =
      CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"mousetap target", WS_POPUP | WS_VISIBLE,
                      100, 100, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(target, nullptr);
  PumpUntil(nullptr, 200);
  ASSERT_NE(hook.Start(), nullptr);
  hook.SetWritingState(1);
  // Drops moves received while the window was appearing, so only the injected input is judged.
  g_moves.clear();
  g_presses = 0;

  INPUT in[3]{};
  for (INPUT& i : in) i.type = INPUT_MOUSE;
  const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
  // Absolute input spans the primary screen in 65536 steps; adding half the width rounds to the
  // nearest. At 1920 pixels, 220 becomes 7509, which maps back to about 219.99, hence the
  // tolerance of 1 below. The point (220, 170) lies inside the target window.
  in[0].mi.dx = (220 * 65536 + sx / 2) / sx;
  in[0].mi.dy = (170 * 65536 + sy / 2) / sy;
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(SendInput(3, in, sizeof(INPUT)), 3u);
  // The press is injected after the move, so once it arrives the move should have been recorded
  // too.
  EXPECT_TRUE(PumpUntil([] { return g_presses == 1; }));
  ASSERT_FALSE(g_moves.empty());
  EXPECT_NEAR(g_moves.back().x, 220, 1);
  EXPECT_NEAR(g_moves.back().y, 170, 1);
  EXPECT_GE(Count("The code is: 200\n"), 1);
  EXPECT_GE(Count("The code is: 201\n"), 1);
  DestroyWindow(target);
}

}  // namespace
