// What the tool windows cost while the user does nothing: N windows of the tool-window base pump
// messages for S seconds; the program prints its own CPU time as a share of one core.
// bench/toolwin/run.sh adds the Wine server's share. The base tracks the foreground with timer 99
// until the system reports a change of it (Wine never does); with `reported` the bench reports
// one itself first, as Windows would at the user's next switch, and measures the idle cost
// after it.
//   toolwin_idle.exe [windows=10] [seconds=10] [reported]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "popup_wnd.h"

namespace {

class IdleWindow : public toolwin::CPopupWnd {
 public:
  bool Create(int i) {
    const char* cls = RegisterNamedClass(0, LoadCursor(nullptr, IDC_ARROW),
                                         toolwin::ClassBrush(0xC0C0C0), nullptr, "IdleToolWnd");
    if (!CreateEx(WS_EX_TOOLWINDOW, cls, "idle", WS_POPUP, 20 + 30 * i, 20, 24, 24, nullptr,
                  nullptr))
      return false;
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    return true;
  }
};

double Seconds(const FILETIME& t) {
  ULARGE_INTEGER v;
  v.LowPart = t.dwLowDateTime;
  v.HighPart = t.dwHighDateTime;
  return static_cast<double>(v.QuadPart) / 1e7;
}

double ProcessCpu() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  return Seconds(kernel) + Seconds(user);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  const bool reported = argc > 3 && std::strcmp(argv[3], "reported") == 0;
  std::vector<std::unique_ptr<IdleWindow>> windows;
  for (int i = 0; i < count; ++i) {
    windows.push_back(std::make_unique<IdleWindow>());
    if (!windows.back()->Create(i)) {
      std::printf("could not create window %d\n", i);
      return 1;
    }
  }
  MSG msg;
  if (reported) {
    NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, GetForegroundWindow(), OBJID_WINDOW, CHILDID_SELF);
    // The report and the timer's last tick are taken before the measure starts.
    const DWORD settle = GetTickCount();
    while (GetTickCount() - settle < 200) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  std::printf("ready %d windows%s\n", count, reported ? ", foreground reported" : "");
  std::fflush(stdout);
  const double cpu0 = ProcessCpu();
  const DWORD start = GetTickCount();
  long messages = 0;
  // Sleeps until a message comes, as the program's own loop does, or the time is up.
  const DWORD total = static_cast<DWORD>(seconds) * 1000;
  for (DWORD waited; (waited = GetTickCount() - start) < total;) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ++messages;
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, total - waited, QS_ALLINPUT);
  }
  const double wall = (GetTickCount() - start) / 1000.0;
  const double cpu = ProcessCpu() - cpu0;
  std::printf("windows=%d seconds=%.1f cpu=%.3f share=%.1f%% messages_per_s=%.0f\n", count, wall,
              cpu, 100.0 * cpu / wall, messages / wall);
  return 0;
}
