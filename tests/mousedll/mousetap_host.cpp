// The client the mouse hook scenario runs: loads mousetap, installs its hook and changes the
// writing state on request. Posted messages to its window "mousetap host" drive it:
//   WM_APP+1 wParam=state   SetWritingState(state)     → "state N"
//   WM_APP+2                Stop()                     → "stop result=N"
//   WM_CLOSE                deletes the hook object and ends
// Log (one line per event): "ready hwnd=0x.. hook=0x.. class=CMsgHook".
// Usage: mousetap_host.exe LOGFILE
#include <windows.h>

#include "e2e_log.h"
#include "mousetap.h"

namespace {

E2eLog* g_log;
CMsgHook* g_hook;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_APP + 1:
      g_hook->SetWritingState(static_cast<int>(wParam));
      g_log->Line("state %d", static_cast<int>(wParam));
      return 0;
    case WM_APP + 2:
      g_log->Line("stop result=%d", g_hook->Stop());
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) return 2;
  E2eLog log(argv[1]);
  if (!log.ok()) return 3;
  g_log = &log;

  InitDll();
  fw::CObject* object = CMsgHook::classCMsgHook.CreateObject();
  g_hook = static_cast<CMsgHook*>(object);
  HHOOK hook = g_hook->Start();

  WNDCLASSW wc{};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"MousetapHost";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"mousetap host", WS_POPUP, 0, 0, 10, 10,
                              nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 4;
  log.Line("ready hwnd=0x%llx hook=0x%llx class=%s",
           static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)),
           static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hook)),
           object->GetRuntimeClass()->className);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  delete g_hook;
  LocalFree(argv);
  return hook ? 0 : 5;
}
