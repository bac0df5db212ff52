#include "real_input.h"

#include <vector>

namespace scvtest {

namespace {

struct Seen {
  UINT msg;
  POINT pt;
};
std::vector<Seen> g_seen;

LRESULT CALLBACK LowLevelMouse(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const MSLLHOOKSTRUCT* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    g_seen.push_back({static_cast<UINT>(wParam), info->pt});
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void PumpPending() {
  // Input is retrieved after posted messages, so no posted marker can tell that it was
  // handled: drain until the queue holds no input, posted or sent message any more.
  const DWORD end = GetTickCount() + 1000;
  MSG msg;
  do {
    while (static_cast<LONG>(end - GetTickCount()) > 0 &&
           PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  } while (HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE)) &&
           static_cast<LONG>(end - GetTickCount()) > 0);
}

RealInput::RealInput() {
  m_hook = SetWindowsHookExA(WH_MOUSE_LL, LowLevelMouse, GetModuleHandleA(nullptr), 0);
}

RealInput::~RealInput() {
  if (m_hook) UnhookWindowsHookEx(m_hook);
}

bool RealInput::RunUnix(const std::string& program, const std::string& args) {
  std::string command = program + " " + args;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi))
    return false;
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  return true;
}

bool RealInput::Xdotool(const std::string& args) {
  return RunUnix("/usr/bin/xdotool", args);
}

bool RealInput::WaitFor(UINT msg, int x, int y, bool anyPoint, DWORD timeoutMs) {
  const bool seen = PumpUntil(
      [&] {
        for (const Seen& s : g_seen)
          if (s.msg == msg && (anyPoint || (s.pt.x == x && s.pt.y == y))) return true;
        // Over no window of Wine's (the bare X root) a move reaches no hook; the pointer is
        // there all the same.
        POINT now;
        return msg == WM_MOUSEMOVE && GetCursorPos(&now) && now.x == x && now.y == y;
      },
      timeoutMs);
  g_seen.clear();
  PumpPending();
  return seen;
}

bool RealInput::MoveTo(int x, int y, DWORD timeoutMs) {
  POINT now;
  if (GetCursorPos(&now) && now.x == x && now.y == y) return true;
  g_seen.clear();
  if (!Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y))) return false;
  return WaitFor(WM_MOUSEMOVE, x, y, false, timeoutMs);
}

bool RealInput::Press(DWORD timeoutMs) {
  g_seen.clear();
  if (!Xdotool("mousedown 1")) return false;
  return WaitFor(WM_LBUTTONDOWN, 0, 0, true, timeoutMs);
}

bool RealInput::Release(DWORD timeoutMs) {
  g_seen.clear();
  if (!Xdotool("mouseup 1")) return false;
  return WaitFor(WM_LBUTTONUP, 0, 0, true, timeoutMs);
}

}  // namespace scvtest
