// Stand-in for the speech program: its panel shows the bytes the main program echoes to it (as
// text, keys by name) and the process ends when the panel receives WM_DESTROY, which is how the
// main program asks it to close.
#include <windows.h>

#include "echo_text.h"
#include "scrivlet_shared.h"

namespace {

const char kPanelTitle[] = SPEECH_PANEL_TITLE;
const char kPanelClass[] = "ParlivoPanel";

scv::EchoText g_echo;
HWND g_edit;
HFONT g_font;

void ShowEcho() {
  std::string gbk = g_echo.Text();
  int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), &wide[0], n);
  SetWindowTextW(g_edit, wide.c_str());
  SendMessageW(g_edit, EM_SETSEL, wide.size(), wide.size());
  SendMessageW(g_edit, EM_SCROLLCARET, 0, 0);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      g_edit = CreateWindowExW(
          WS_EX_CLIENTEDGE, L"EDIT", L"",
          WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0, 0,
          0, hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
      g_font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"SimSun");
      SendMessageW(g_edit, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
      return 0;
    case WM_SIZE:
      MoveWindow(g_edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case UM_SPEECH_ECHO:
      // One byte of sent text, sign-extended by the sender.
      g_echo.Add(static_cast<long long>(static_cast<LONG_PTR>(wParam)));
      ShowEcho();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PanelProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kPanelClass;
  if (!RegisterClassA(&wc)) return 1;
  // Bottom right, out of the way of the writing windows; it never takes the focus from the
  // application the user writes into.
  int width = 360, height = 200;
  int x = GetSystemMetrics(SM_CXSCREEN) - width - 8;
  int y = GetSystemMetrics(SM_CYSCREEN) - height - 40;
  HWND panel = CreateWindowExA(WS_EX_TOOLWINDOW, kPanelClass, kPanelTitle,
                               WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX, x, y,
                               width, height, nullptr, nullptr, instance, nullptr);
  if (!panel) return 1;
  ShowWindow(panel, SW_SHOWNOACTIVATE);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (g_font) DeleteObject(g_font);
  return 0;
}
