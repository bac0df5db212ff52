// Real pointer input for the Wine tests: xdotool moves and presses the X pointer, exactly as a
// user's mouse would, and a low-level mouse hook tells when each event has entered Windows' input.
// xdotool runs as a Unix process started from Wine, which gives no handle to wait on, so every
// step waits for its own event instead.
#pragma once
#include <windows.h>

#include <string>

namespace scvtest {

class RealInput {
 public:
  RealInput();
  ~RealInput();
  RealInput(const RealInput&) = delete;
  RealInput& operator=(const RealInput&) = delete;

  bool ok() const { return m_hook != nullptr; }
  // Each returns once the event has been seen and the messages it caused on this thread were
  // dispatched; false after `timeoutMs` without it.
  bool MoveTo(int x, int y, DWORD timeoutMs = 5000);
  bool Press(DWORD timeoutMs = 5000);
  bool Release(DWORD timeoutMs = 5000);
  bool Click(int x, int y) { return MoveTo(x, y) && Press() && Release(); }
  // Starts xdotool with these arguments (no wait).
  static bool Xdotool(const std::string& args);
  // Starts a Unix program by absolute path with these arguments (no wait).
  static bool RunUnix(const std::string& program, const std::string& args);

 private:
  bool WaitFor(UINT msg, int x, int y, bool anyPoint, DWORD timeoutMs);
  HHOOK m_hook = nullptr;
};

// Dispatches this thread's messages until `done` returns true or `timeoutMs` passes.
template <typename F>
bool PumpUntil(F done, DWORD timeoutMs) {
  const DWORD end = GetTickCount() + timeoutMs;
  MSG msg;
  for (;;) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (done()) return true;
    if (static_cast<LONG>(end - GetTickCount()) <= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// Dispatches everything already queued for this thread, posted messages included.
void PumpPending();

}  // namespace scvtest
