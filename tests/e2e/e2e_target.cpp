// The application the end-to-end scenarios type and click into: a top-level window filled by an
// EDIT control. Every text change, key, character, left click and focus change of the edit goes
// to the log file named on the command line, GBK, one line per event:
//   ready hwnd=0x.. edit=0x.. rect=L,T,R,B        (edit's screen rectangle)
//   keydown vk=0x41 lparam=0x001e0001 | keyup ... | char code=0x4e66 text=书
//   mouse msg=lbuttondown x=10 y=20               (client coordinates of the edit)
//   text 书写                                      (the whole text after each change)
//   focus on | focus off
//   paste bitmap w=120 h=40 ink=532 | paste text      (what the clipboard offered on a paste;
//                                                       ink: the picture's pixels that are not
//                                                       white)
// Usage: e2e_target.exe LOGFILE [X Y WIDTH HEIGHT]
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_log.h"

namespace {

E2eLog* g_log;
WNDPROC g_editProc;
HWND g_edit;

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      g_log->Line("keydown vk=0x%02x lparam=0x%08lx", static_cast<unsigned>(wParam),
                  static_cast<unsigned long>(lParam));
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      g_log->Line("keyup vk=0x%02x lparam=0x%08lx", static_cast<unsigned>(wParam),
                  static_cast<unsigned long>(lParam));
      break;
    case WM_CHAR: {
      const wchar_t ch[2] = {static_cast<wchar_t>(wParam), 0};
      const std::string text = wParam >= 0x20 ? ToGbk(ch) : std::string();
      g_log->Line("char code=0x%04x text=%s", static_cast<unsigned>(wParam), text.c_str());
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      g_log->Line("mouse msg=%s x=%d y=%d", msg == WM_LBUTTONDOWN ? "lbuttondown" : "lbuttonup",
                  static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
    case WM_PASTE:
      // The edit takes only text; a picture on the clipboard is logged with its size.
      if (IsClipboardFormatAvailable(CF_BITMAP) && OpenClipboard(hwnd)) {
        BITMAP bm = {};
        long ink = 0;
        if (HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
          GetObjectW(bitmap, sizeof bm, &bm);
          BITMAPINFO info = {};
          info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
          info.bmiHeader.biWidth = bm.bmWidth;
          info.bmiHeader.biHeight = -bm.bmHeight;  // top row first
          info.bmiHeader.biPlanes = 1;
          info.bmiHeader.biBitCount = 32;
          info.bmiHeader.biCompression = BI_RGB;
          std::vector<DWORD> pixels(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
          HDC dc = GetDC(nullptr);
          if (!pixels.empty() &&
              GetDIBits(dc, bitmap, 0, bm.bmHeight, pixels.data(), &info, DIB_RGB_COLORS))
            for (DWORD p : pixels) ink += (p & 0xFFFFFF) != 0xFFFFFF;
          ReleaseDC(nullptr, dc);
        }
        CloseClipboard();
        g_log->Line("paste bitmap w=%ld h=%ld ink=%ld", static_cast<long>(bm.bmWidth),
                    static_cast<long>(bm.bmHeight), ink);
      } else {
        g_log->Line("paste text");
      }
      break;
    case WM_SETFOCUS:
      g_log->Line("focus on");
      break;
    case WM_KILLFOCUS:
      g_log->Line("focus off");
      break;
  }
  return CallWindowProcW(g_editProc, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      if (g_edit) MoveWindow(g_edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (g_edit) SetFocus(g_edit);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE && reinterpret_cast<HWND>(lParam) == g_edit) {
        const int n = GetWindowTextLengthW(g_edit);
        std::wstring text(static_cast<size_t>(n) + 1, L'\0');
        GetWindowTextW(g_edit, &text[0], n + 1);
        text.resize(static_cast<size_t>(n));
        g_log->Line("text %s", ToGbk(text).c_str());
      }
      return 0;
    case WM_SYSCOMMAND:
      // No menu: Alt pressed and released alone does not put the window into menu mode, where
      // the keys that follow would go to the menu loop instead of the editor.
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
      break;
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
  if (argc < 2) {
    MessageBoxW(nullptr, L"usage: e2e_target.exe LOGFILE [X Y WIDTH HEIGHT]", L"e2e_target", MB_OK);
    return 2;
  }
  E2eLog log(argv[1]);
  if (!log.ok()) return 3;
  g_log = &log;
  int x = 40, y = 200, w = 420, h = 260;
  if (argc >= 6) {
    x = _wtoi(argv[2]);
    y = _wtoi(argv[3]);
    w = _wtoi(argv[4]);
    h = _wtoi(argv[5]);
  }

  WNDCLASSW wc{};
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"E2eTargetFrame";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClassW(&wc);
  HWND frame = CreateWindowExW(0, wc.lpszClassName, L"E2E Target 编辑器", WS_OVERLAPPEDWINDOW, x, y,
                               w, h, nullptr, nullptr, instance, nullptr);
  if (!frame) return 4;
  RECT client;
  GetClientRect(frame, &client);
  g_edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL,
                           0, 0, client.right, client.bottom, frame, nullptr, instance, nullptr);
  if (!g_edit) return 5;
  SendMessageW(g_edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  g_editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(g_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
  ShowWindow(frame, SW_SHOWNORMAL);
  UpdateWindow(frame);
  SetFocus(g_edit);
  RECT r;
  GetWindowRect(g_edit, &r);
  log.Line("ready hwnd=0x%llx edit=0x%llx rect=%ld,%ld,%ld,%ld",
           static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(frame)),
           static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(g_edit)), r.left, r.top,
           r.right, r.bottom);

  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  LocalFree(argv);
  return 0;
}
