// SysTap32: low-level mouse and keyboard hooks that hand each desktop input event to one window
// as a WM_COPYDATA record and let that window's answer decide whether the event goes on.
#define SYSTAP_BUILD
#define _CRT_RAND_S
#include "systap32.h"

#include <stdlib.h>

#include <atomic>

#include "tap_core.h"

// The record numbers the portable code uses are the platform's own.
static_assert(scv::kHookMouseMove == WM_MOUSEMOVE && scv::kHookLButtonDown == WM_LBUTTONDOWN &&
                  scv::kHookLButtonUp == WM_LBUTTONUP && scv::kHookNcMouseMove == WM_NCMOUSEMOVE &&
                  scv::kHookNcLButtonDown == WM_NCLBUTTONDOWN &&
                  scv::kHookNcLButtonUp == WM_NCLBUTTONUP,
              "hook record messages");

namespace {

HINSTANCE g_module;
std::atomic<HWND> g_window{nullptr};
// Carried in every record's wParam; drawn anew each time the library is loaded, and known only to
// the process that loaded it, so a message another program sends cannot pass for a record.
ULONG_PTR g_token;
HHOOK g_mouseHook;
HHOOK g_keyHook;
// Touched only by the hook procedures and SetHook, all on the hooking thread.
systap::KeyTracker g_keys;
systap::MouseTracker g_mouse;

ULONG_PTR NewToken() {
  ULONG_PTR token = 0;
  for (size_t i = 0; i < sizeof token / sizeof(unsigned int); ++i) {
    unsigned int part = 0;
    if (rand_s(&part) != 0) {
      // No system random numbers: this run's addresses and clock still differ from run to run.
      LARGE_INTEGER now;
      QueryPerformanceCounter(&now);
      part ^= static_cast<unsigned int>(now.QuadPart) ^ GetCurrentProcessId() ^
              static_cast<unsigned int>(reinterpret_cast<ULONG_PTR>(&token));
    }
    token = token << 16 << 16 | part;
  }
  return token ? token : 1;
}

void RemoveHooks() {
  if (g_mouseHook) UnhookWindowsHookEx(g_mouseHook);
  if (g_keyHook) UnhookWindowsHookEx(g_keyHook);
  g_mouseHook = nullptr;
  g_keyHook = nullptr;
}

// Returns 1 when the receiver swallows the event. A receiver that is missing, gone, hung or too
// slow passes the event: nobody's input may wait on it.
LRESULT Deliver(ULONG_PTR kind, void* data, DWORD size) {
  HWND window = g_window.load();
  if (!window || !IsWindow(window)) return 0;
  COPYDATASTRUCT cds{kind, size, data};
  DWORD_PTR answer = 0;
  // SMTO_BLOCK: while we wait, no further hook call may run on this thread and overtake this
  // event. The receiver on our own thread is called directly, without a time limit.
  if (!SendMessageTimeoutW(window, WM_COPYDATA, g_token, reinterpret_cast<LPARAM>(&cds),
                           SMTO_BLOCK | SMTO_ABORTIFHUNG, TAP_SEND_TIMEOUT_MS, &answer))
    return 0;
  return answer == 1 ? 1 : 0;
}

bool OwnInput(DWORD flags, DWORD injectedFlag, ULONG_PTR extra) {
  return (flags & injectedFlag) && extra == TAP_OWN_INPUT;
}

// Whether the point lies in the client area of the window under it; the frame, caption and the
// border of a control are the non-client area.
bool OverClientArea(POINT pt) {
  HWND window = WindowFromPoint(pt);
  if (!window) return true;
  RECT client;
  if (!GetClientRect(window, &client)) return true;
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return PtInRect(&client, pt) != FALSE;
}

uint32_t Modifiers() {
  uint32_t state = 0;
  if (GetAsyncKeyState(VK_SHIFT) < 0) state |= systap::kStateShift;
  if (GetAsyncKeyState(VK_CONTROL) < 0) state |= systap::kStateControl;
  return state;
}

systap::MouseAction ActionOf(WPARAM message) {
  using systap::MouseAction;
  switch (message) {
    case WM_MOUSEMOVE:
      return MouseAction::Move;
    case WM_LBUTTONDOWN:
      return MouseAction::LeftDown;
    case WM_LBUTTONUP:
      return MouseAction::LeftUp;
    case WM_RBUTTONDOWN:
      return MouseAction::RightDown;
    case WM_RBUTTONUP:
      return MouseAction::RightUp;
    case WM_MBUTTONDOWN:
      return MouseAction::MiddleDown;
    case WM_MBUTTONUP:
      return MouseAction::MiddleUp;
    default:
      return MouseAction::Other;
  }
}

LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* ev = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    const systap::MouseAction action = ActionOf(wParam);
    const bool own = OwnInput(ev->flags, LLMHF_INJECTED, ev->dwExtraInfo);
    const bool recordable =
        !own && (action == systap::MouseAction::Move || action == systap::MouseAction::LeftDown ||
                 action == systap::MouseAction::LeftUp);
    // The button state follows every event, our own included, so later records stay right.
    const systap::MouseRecordInfo info =
        g_mouse.Record(action, recordable ? OverClientArea(ev->pt) : true, Modifiers());
    if (recordable && info.send) {
      TapMouseRecord record{info.message, ev->pt.x, ev->pt.y, info.keyState};
      if (Deliver(TAP_RECORD_MOUSE, &record, sizeof record) == 1) return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK KeyProc(int code, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  if (code == HC_ACTION) {
    const auto* ev = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const systap::KeyEvent key{ev->vkCode, ev->scanCode, (ev->flags & LLKHF_EXTENDED) != 0,
                               (ev->flags & LLKHF_ALTDOWN) != 0, (ev->flags & LLKHF_UP) != 0};
    const uint32_t word = g_keys.Word(key);
    if (!OwnInput(ev->flags, LLKHF_INJECTED, ev->dwExtraInfo) && ev->vkCode < 256) {
      TapKeyRecord record{static_cast<uint16_t>(systap::RecordKeyCode(ev->vkCode)), word};
      if (Deliver(TAP_RECORD_KEY, &record, sizeof record) == 1) return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

BOOL WINAPI SetMessageWindow(HWND window) {
  if (window && !IsWindow(window)) {
    g_window.store(nullptr);
    return FALSE;
  }
  g_window.store(window);
  return TRUE;
}

namespace {

// Installs or removes each hook so that the hooks match the sets that are on: the mouse hook for
// the whole set, the keyboard hook for either set. False when a wanted hook could not be had.
bool MatchHooks(bool all, bool keys) {
  if (!all && g_mouseHook) {
    UnhookWindowsHookEx(g_mouseHook);
    g_mouseHook = nullptr;
  }
  if (!all && !keys && g_keyHook) {
    UnhookWindowsHookEx(g_keyHook);
    g_keyHook = nullptr;
  }
  if ((all || keys) && !g_keyHook) {
    // Keys released while unhooked would otherwise look held.
    g_keys = systap::KeyTracker();
    g_keyHook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyProc, g_module, 0);
  }
  if (all && !g_mouseHook) {
    // The buttons are read afresh.
    uint32_t buttons = 0;
    if (GetAsyncKeyState(VK_LBUTTON) < 0) buttons |= systap::kStateLButton;
    if (GetAsyncKeyState(VK_RBUTTON) < 0) buttons |= systap::kStateRButton;
    if (GetAsyncKeyState(VK_MBUTTON) < 0) buttons |= systap::kStateMButton;
    g_mouse = systap::MouseTracker(buttons);
    g_mouseHook = SetWindowsHookExW(WH_MOUSE_LL, MouseProc, g_module, 0);
  }
  return (!all || g_mouseHook) && (!(all || keys) || g_keyHook);
}

bool g_allOn = false, g_keysOn = false;

}  // namespace

BOOL WINAPI SetHook(int hookSet, int on) {
  if (hookSet != TAP_HOOK_SET_ALL && hookSet != TAP_HOOK_SET_KEYS) return FALSE;
  (hookSet == TAP_HOOK_SET_ALL ? g_allOn : g_keysOn) = on != 0;
  if (MatchHooks(g_allOn, g_keysOn)) return TRUE;
  // Half a hook set would report "on" while keys or clicks go unseen.
  (hookSet == TAP_HOOK_SET_ALL ? g_allOn : g_keysOn) = false;
  MatchHooks(g_allOn, g_keysOn);
  return FALSE;
}

ULONG_PTR WINAPI GetRecordToken(void) {
  return g_token;
}

int WINAPI GetHookState(int hookSet) {
  if (hookSet == TAP_HOOK_SET_ALL) return g_mouseHook && g_keyHook ? 1 : 0;
  if (hookSet == TAP_HOOK_SET_KEYS) return g_keysOn && g_keyHook ? 1 : 0;
  return 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
    g_token = NewToken();
  } else if (reason == DLL_PROCESS_DETACH) {
    g_allOn = g_keysOn = false;
    RemoveHooks();
  }
  return TRUE;
}
