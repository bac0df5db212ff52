// A window that records the mouse input it receives, for the scenarios of the tablet driver and
// the mouse hook: every move, press and release, in screen coordinates, one flushed GBK line
// per event in the log named on the command line:
//   ready hwnd=0x.. rect=L,T,R,B          (client area on the screen)
//   move x=.. y=.. | lbuttondown x=.. y=.. | lbuttonup .. | rbuttondown .. | rbuttonup ..
// Usage: mouse_target.exe LOGFILE [X Y WIDTH HEIGHT]
#include <windows.h>

#include "e2e_log.h"

namespace {

E2eLog* g_log;

LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const char* name = nullptr;
  switch (msg) {
    case WM_MOUSEMOVE:
      name = "move";
      break;
    case WM_LBUTTONDOWN:
      name = "lbuttondown";
      break;
    case WM_LBUTTONUP:
      name = "lbuttonup";
      break;
    case WM_RBUTTONDOWN:
      name = "rbuttondown";
      break;
    case WM_RBUTTONUP:
      name = "rbuttonup";
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  if (name) {
    POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(hwnd, &pt);
    g_log->Line("%s x=%ld y=%ld keys=0x%x", name, pt.x, pt.y, static_cast<unsigned>(wParam));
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
  int x = 100, y = 100, w = 600, h = 400;
  if (argc >= 6) {
    x = _wtoi(argv[2]);
    y = _wtoi(argv[3]);
    w = _wtoi(argv[4]);
    h = _wtoi(argv[5]);
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = TargetProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"MouseTarget";
  wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassW(&wc);
  // No frame: the client area is the whole window, so screen and client points match simply.
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Mouse Target", WS_POPUP | WS_VISIBLE, x, y, w,
                              h, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 4;
  UpdateWindow(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  log.Line("ready hwnd=0x%llx rect=%ld,%ld,%ld,%ld",
           static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)), r.left, r.top,
           r.right, r.bottom);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  LocalFree(argv);
  return 0;
}
