// SysTap32 under a real window system: records for mouse and key input, the receiver's verdict,
// the program's own tagged input, and a receiver that stops answering.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

#include "systap32.h"

namespace {

struct Record {
  ULONG_PTR kind;
  TapMouseRecord mouse;
  TapKeyRecord key;
  WPARAM sender;  // the message's wParam
};

// The receiver: keeps every record and answers with the current verdict rule.
std::vector<Record> g_records;
// An empty function stands for the verdict 0, which lets every event pass.
std::function<LRESULT(const Record&)> g_verdict;
// What reached the window below.
int g_targetClicks;
// Only WM_KEYDOWN is listed. A key pressed while Alt is held arrives as WM_SYSKEYDOWN and does not
// show up here.
std::vector<WPARAM> g_targetKeys;

LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    Record r{};
    r.kind = cds->dwData;
    r.sender = wParam;
    if (cds->dwData == TAP_RECORD_MOUSE && cds->cbData == sizeof(TapMouseRecord))
      memcpy(&r.mouse, cds->lpData, sizeof r.mouse);
    else if (cds->dwData == TAP_RECORD_KEY && cds->cbData == sizeof(TapKeyRecord))
      memcpy(&r.key, cds->lpData, sizeof r.key);
    else
      return 0;
    g_records.push_back(r);
    return g_verdict ? g_verdict(r) : 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN) ++g_targetClicks;
  if (msg == WM_KEYDOWN) g_targetKeys.push_back(wParam);
  // The click does not activate the target but is still delivered, so it counts in g_targetClicks.
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterClasses() {
  static bool done = false;
  // Registering a class name a second time would fail, so later calls return here.
  if (done) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = ReceiverProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TapReceiver";
  RegisterClassW(&wc);
  wc.lpfnWndProc = TargetProc;
  wc.lpszClassName = L"TapTarget";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  done = true;
}

// Pumps this thread's messages (the hooks run in here) until the condition holds or time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    // Checked after the queue is drained and before the time limit, so the condition is tried at
    // least once. With an empty function this is a plain wait that keeps pumping.
    if (done && done()) return true;
    // The unsigned difference stays right when the tick count wraps around to 0.
    if (GetTickCount() - start >= ms) return false;
    // Wakes on new messages, or after 10 ms for a condition that changes without one.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// Moves the pointer first and pumps, so that the move is dealt with before the buttons. Press and
// release go in with one SendInput call, so no other input can come between them. The extra value
// travels with both as dwExtraInfo, where the hooks find the program's own tag.
void Click(int x, int y, ULONG_PTR extra = 0) {
  SetCursorPos(x, y);
  PumpUntil(nullptr, 50);
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  in[0].mi.dwExtraInfo = in[1].mi.dwExtraInfo = extra;
  SendInput(2, in, sizeof(INPUT));
}

// Sends one press or one release. The scan code matters, since the tests expect it in bits 16 to
// 23 of the record's key word.
void Key(WORD vk, WORD scan, bool up, ULONG_PTR extra = 0) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = scan;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  in.ki.dwExtraInfo = extra;
  SendInput(1, &in, sizeof in);
}

int ButtonRecords(UINT message) {
  int n = 0;
  for (const Record& r : g_records)
    if (r.kind == TAP_RECORD_MOUSE && r.mouse.message == message) ++n;
  return n;
}

// The pointer leads into g_records, and a new record may move the vector's storage. Use it before
// pumping again. Null if there is no such record.
const Record* LastMouse(UINT message) {
  for (auto it = g_records.rbegin(); it != g_records.rend(); ++it)
    if (it->kind == TAP_RECORD_MOUSE && it->mouse.message == message) return &*it;
  return nullptr;
}

// Each test gets a new receiver and freshly installed hooks, while the target window is shared.
// Counters and records are cleared first, so a test sees only its own.
class SysTap : public ::testing::Test {
 protected:
  // One target window for the suite: destroying a visible top-level window costs seconds here.
  static void SetUpTestSuite() {
    RegisterClasses();
    target_ =
        CreateWindowExW(WS_EX_TOPMOST, L"TapTarget", L"tap target", WS_POPUP | WS_VISIBLE, 100, 100,
                        300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    PumpUntil(nullptr, 200);
  }
  static void TearDownTestSuite() { DestroyWindow(target_); }
  void SetUp() override {
    g_records.clear();
    g_verdict = nullptr;
    g_targetClicks = 0;
    g_targetKeys.clear();
    receiver_ = CreateWindowW(L"TapReceiver", L"receiver", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(receiver_ && target_);
    // The receiver is registered before the hooks go on, so the first event already has somewhere
    // to go.
    ASSERT_TRUE(SetMessageWindow(receiver_));
    ASSERT_TRUE(SetHook(TAP_HOOK_SET_ALL, 1));
  }
  void TearDown() override {
    // Taken down in the reverse order: no more events, then no registration, then the window. The
    // last pump uses up messages still queued, so that they do not count in the next test.
    SetHook(TAP_HOOK_SET_ALL, 0);
    SetMessageWindow(nullptr);
    if (receiver_) DestroyWindow(receiver_);
    PumpUntil(nullptr, 50);
  }
  HWND receiver_ = nullptr;
  static HWND target_;
};
HWND SysTap::target_;

TEST_F(SysTap, HookSetSevenOnlyAndStateFollowsSetHook) {
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);
  EXPECT_TRUE(SetHook(TAP_HOOK_SET_ALL, 1));  // already on: stays on
  EXPECT_FALSE(SetHook(6, 0));
  EXPECT_FALSE(SetHook(1, 1));
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_KEYS), 0);  // each set reads as its own
  EXPECT_EQ(GetHookState(6), 0);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 1);
  EXPECT_TRUE(SetHook(TAP_HOOK_SET_ALL, 0));
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);

  // Off: clicks make no records.
  Click(150, 150);
  ASSERT_TRUE(PumpUntil([] { return g_targetClicks == 1; }));
  EXPECT_EQ(ButtonRecords(WM_LBUTTONDOWN), 0);
}

TEST_F(SysTap, TheKeySetAloneGivesKeyRecordsAndNoMouseRecords) {
  ASSERT_TRUE(SetHook(TAP_HOOK_SET_KEYS, 1));
  EXPECT_TRUE(SetHook(TAP_HOOK_SET_ALL, 0));
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_ALL), 0);
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_KEYS), 1);
  SetForegroundWindow(target_);
  SetFocus(target_);
  Click(150, 150);
  Key(VK_F9, 0x43, false);
  Key(VK_F9, 0x43, true);
  ASSERT_TRUE(PumpUntil([] {
    int keys = 0;
    for (const Record& r : g_records) keys += r.kind == TAP_RECORD_KEY;
    return keys == 2 && g_targetClicks == 1;
  }));
  EXPECT_EQ(ButtonRecords(WM_LBUTTONDOWN), 0);
  // Screen writing on and off again leaves the keys' hook as it was.
  EXPECT_TRUE(SetHook(TAP_HOOK_SET_ALL, 1));
  EXPECT_TRUE(SetHook(TAP_HOOK_SET_ALL, 0));
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_KEYS), 1);
  EXPECT_TRUE(SetHook(TAP_HOOK_SET_KEYS, 0));
  EXPECT_EQ(GetHookState(TAP_HOOK_SET_KEYS), 0);
  g_records.clear();
  Key(VK_F9, 0x43, false);
  Key(VK_F9, 0x43, true);
  PumpUntil(nullptr, 100);
  EXPECT_TRUE(g_records.empty());
}

TEST_F(SysTap, MouseRecordsCarryPointAndButtonState) {
  Click(150, 160);
  ASSERT_TRUE(PumpUntil([] { return ButtonRecords(WM_LBUTTONUP) == 1; }));
  const Record* down = LastMouse(WM_LBUTTONDOWN);
  const Record* up = LastMouse(WM_LBUTTONUP);
  ASSERT_TRUE(down && up);
  EXPECT_EQ(down->mouse.x, 150);
  EXPECT_EQ(down->mouse.y, 160);
  EXPECT_EQ(down->mouse.keyState & 1u, 1u);
  EXPECT_EQ(up->mouse.keyState & 1u, 0u);
  EXPECT_LT(down, up);  // in event order
  ASSERT_TRUE(PumpUntil([] { return g_targetClicks == 1; }));
  // Each carries this process's token, which is never 0.
  EXPECT_NE(GetRecordToken(), 0u);
  EXPECT_EQ(down->sender, GetRecordToken());
  EXPECT_EQ(up->sender, GetRecordToken());
  EXPECT_TRUE(TapRecordFromHook(up->sender));
  EXPECT_FALSE(TapRecordFromHook(0));
  EXPECT_FALSE(TapRecordFromHook(up->sender + 1));
}

TEST_F(SysTap, VerdictOneSwallowsZeroPasses) {
  // The comparison gives exactly 1 for button events and 0 for moves and keys.
  g_verdict = [](const Record& r) -> LRESULT {
    return r.kind == TAP_RECORD_MOUSE && r.mouse.message != WM_MOUSEMOVE;
  };
  Click(150, 150);
  ASSERT_TRUE(PumpUntil([] { return ButtonRecords(WM_LBUTTONUP) == 1; }));
  g_verdict = nullptr;
  Click(200, 150);  // lands after the first; had the first passed, the target would count two
  ASSERT_TRUE(PumpUntil([] { return g_targetClicks >= 1 && ButtonRecords(WM_LBUTTONUP) == 2; }));
  // Extra time for a first click that was merely late to show itself.
  PumpUntil(nullptr, 200);
  EXPECT_EQ(g_targetClicks, 1);
  // Any answer other than exactly 1 lets the event through.
  g_verdict = [](const Record&) -> LRESULT { return 2; };
  Click(210, 150);
  EXPECT_TRUE(PumpUntil([] { return g_targetClicks == 2; }));
}

TEST_F(SysTap, OwnTaggedInputPassesWithoutRecord) {
  g_verdict = [](const Record& r) -> LRESULT {
    return r.kind == TAP_RECORD_MOUSE && r.mouse.message != WM_MOUSEMOVE;
  };
  // The verdict would swallow this click, so its arrival shows that the receiver was not asked.
  Click(150, 150, TAP_OWN_INPUT);
  ASSERT_TRUE(PumpUntil([] { return g_targetClicks == 1; }));
  EXPECT_EQ(ButtonRecords(WM_LBUTTONDOWN), 0);
  Click(160, 150);  // an untagged click is reported (and swallowed by the verdict)
  ASSERT_TRUE(PumpUntil([] { return ButtonRecords(WM_LBUTTONUP) == 1; }));
  PumpUntil(nullptr, 200);
  EXPECT_EQ(g_targetClicks, 1);
  EXPECT_EQ(ButtonRecords(WM_LBUTTONDOWN), 1);

  // Keys: the tagged key makes no record, the untagged one does.
  const size_t before = g_records.size();
  Key(VK_F9, 0x43, false, TAP_OWN_INPUT);
  Key(VK_F9, 0x43, true, TAP_OWN_INPUT);
  Key(VK_F10, 0x44, false);
  Key(VK_F10, 0x44, true);
  // F10 down and up give two records. The wait after it leaves time for a stray F9 record, and the
  // loop skips mouse records that came in between.
  ASSERT_TRUE(PumpUntil([&] { return g_records.size() >= before + 2; }));
  PumpUntil(nullptr, 100);
  for (size_t i = before; i < g_records.size(); ++i) {
    if (g_records[i].kind == TAP_RECORD_KEY) {
      EXPECT_EQ(g_records[i].key.vk, VK_F10);
    }
  }
}

TEST_F(SysTap, KeyRecordsCarryTheKeyEventWord) {
  // Keys go to the window with the focus, so the target needs it for the W check at the end.
  SetForegroundWindow(target_);
  SetFocus(target_);
  PumpUntil(nullptr, 100);
  g_verdict = [](const Record& r) -> LRESULT {
    return r.kind == TAP_RECORD_KEY && r.key.vk == 'Q';
  };
  Key(VK_F9, 0x43, false);
  Key(VK_F9, 0x43, false);  // held: auto-repeat
  Key(VK_F9, 0x43, true);
  Key(VK_MENU, 0x38, false);
  Key(VK_F8, 0x42, false);
  Key(VK_F8, 0x42, true);
  Key(VK_MENU, 0x38, true);
  Key('Q', 0x10, false);
  Key('Q', 0x10, true);
  Key('W', 0x11, false);
  Key('W', 0x11, true);
  std::vector<TapKeyRecord> keys;
  // The list is built anew at each poll until all 11 key events sent above are in.
  ASSERT_TRUE(PumpUntil([&] {
    keys.clear();
    for (const Record& r : g_records)
      if (r.kind == TAP_RECORD_KEY) keys.push_back(r.key);
    return keys.size() >= 11;
  }));
  // The low word is a repeat count of 1, the scan code starts at bit 16, bit 29 means Alt is held,
  // bit 30 that the key was already down, bit 31 release. F8 released under Alt: 0x42 shifted by
  // 16, plus 1, plus 0x20000000, 0x40000000 and 0x80000000, gives 0xE0420001. Alt's own release
  // has no Alt bit: 0xC0380001.
  const std::pair<uint16_t, uint32_t> expected[] = {
      {VK_F9, 0x00430001}, {VK_F9, 0x40430001}, {VK_F9, 0xC0430001},   {VK_MENU, 0x20380001},
      {VK_F8, 0x20420001}, {VK_F8, 0xE0420001}, {VK_MENU, 0xC0380001}, {'Q', 0x00100001},
      {'Q', 0xC0100001},   {'W', 0x00110001},   {'W', 0xC0110001},
  };
  for (size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(keys[i].vk, expected[i].first) << i;
    EXPECT_EQ(keys[i].keyWord, expected[i].second) << i;
  }
  // Q was swallowed; W reached the focused window.
  ASSERT_TRUE(PumpUntil([] {
    for (WPARAM k : g_targetKeys)
      if (k == 'W') return true;
    return false;
  }));
  // Q was sent before W, so once W is here a Q that had passed would be in the list too.
  for (WPARAM k : g_targetKeys) EXPECT_NE(k, static_cast<WPARAM>('Q'));
}

TEST_F(SysTap, NonClientPointsGiveNcMessages) {
  // A bordered child: its one-pixel border is non-client area, its inside is client area.
  HWND child = CreateWindowExW(0, L"TapTarget", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 100,
                               60, target_, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(child);
  PumpUntil(nullptr, 100);
  RECT outer;
  GetWindowRect(child, &outer);
  // The child starts at 120, 120 on the screen, so this hits x 120, its border column, at half
  // height. The later click at x 170 is well inside.
  Click(outer.left, outer.top + 30);  // on the left border
  ASSERT_TRUE(PumpUntil([] { return ButtonRecords(WM_NCLBUTTONUP) == 1; }));
  EXPECT_EQ(ButtonRecords(WM_NCLBUTTONDOWN), 1);
  EXPECT_EQ(ButtonRecords(WM_LBUTTONDOWN), 0);
  Click(outer.left + 50, outer.top + 30);
  ASSERT_TRUE(PumpUntil([] { return ButtonRecords(WM_LBUTTONUP) == 1; }));
  EXPECT_EQ(ButtonRecords(WM_LBUTTONDOWN), 1);
  DestroyWindow(child);  // a child goes at once
}

TEST_F(SysTap, NoReceiverMeansEveryEventPasses) {
  // This would swallow every click if it were asked, so each click that reaches the target shows
  // that it was not.
  g_verdict = [](const Record&) -> LRESULT { return 1; };
  // Gone: registered, then destroyed.
  DestroyWindow(receiver_);
  // Cleared so that TearDown does not destroy the window a second time.
  receiver_ = nullptr;
  Click(150, 150);
  ASSERT_TRUE(PumpUntil([] { return g_targetClicks == 1; }));
  // Refused: not a window at all; nothing is registered afterwards.
  EXPECT_FALSE(SetMessageWindow(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x7FFF0001))));
  Click(150, 150);
  ASSERT_TRUE(PumpUntil([] { return g_targetClicks == 2; }));
  EXPECT_TRUE(g_records.empty());
}

// A receiver whose thread stops answering must not hold up the desktop's input.
DWORD WINAPI HungReceiverThread(LPVOID param) {
  auto* events = static_cast<HANDLE*>(param);  // [0] created, [1] release
  // A window's messages are handled by the thread that created it, so it has to be made here for
  // the blocked wait below to leave it without an answer.
  HWND w = CreateWindowW(L"TapReceiver", L"hung", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
  SetMessageWindow(w);
  SetEvent(events[0]);
  WaitForSingleObject(events[1], INFINITE);  // never pumps until released
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  DestroyWindow(w);
  return 0;
}

TEST_F(SysTap, HungReceiverIsGivenUpOnAndTheEventPasses) {
  g_verdict = [](const Record&) -> LRESULT { return 1; };  // would swallow, if it ever answered
  // Manual-reset events that start unset: once set they stay so, whichever side gets there first.
  HANDLE events[2] = {CreateEventW(nullptr, TRUE, FALSE, nullptr),
                      CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HANDLE thread = CreateThread(nullptr, 0, HungReceiverThread, events, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(events[0], 5000), WAIT_OBJECT_0);
  Click(150, 150);
  // Longer than the usual 5 seconds, to leave room for the hook to give up on the receiver. The
  // result is kept and checked only after the thread has ended.
  const bool passed = PumpUntil([] { return g_targetClicks == 1; }, 8000);
  // The registration goes first, so no new event is sent to the window the thread is about to
  // destroy.
  SetMessageWindow(nullptr);
  SetEvent(events[1]);
  // The thread uses the events array on this stack, so it should have ended before the handles are
  // closed.
  WaitForSingleObject(thread, 5000);
  CloseHandle(thread);
  CloseHandle(events[0]);
  CloseHandle(events[1]);
  EXPECT_TRUE(passed);
}

}  // namespace
