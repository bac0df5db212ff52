#include "win_test_util.h"

namespace scvtest {

namespace {

std::vector<std::string> g_boxTexts;
UINT_PTR g_boxTimer;
int g_yesNoAnswer = IDOK;

BOOL CALLBACK CloseBox(HWND hwnd, LPARAM) {
  char cls[32];
  GetClassNameA(hwnd, cls, sizeof cls);
  HWND text = GetDlgItem(hwnd, 0xFFFF);  // the text of a message box
  if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(hwnd) && text) {
    char buffer[256];
    GetWindowTextA(text, buffer, sizeof buffer);
    g_boxTexts.push_back(buffer);
    // Posted, not sent, so the box closes from its own loop after the enumeration is over.
    PostMessageA(hwnd, WM_COMMAND, GetDlgItem(hwnd, IDYES) ? g_yesNoAnswer : IDOK, 0);
  }
  return TRUE;
}

void CALLBACK BoxTimer(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), CloseBox, 0);
}

struct ModalScript {
  std::string title;
  std::function<void(HWND)> script;
  bool ran = false;
};
ModalScript* g_modal = nullptr;
UINT_PTR g_modalTimer;

BOOL CALLBACK FindTitled(HWND hwnd, LPARAM found) {
  char title[128] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  if (IsWindowVisible(hwnd) && g_modal && g_modal->title == title) {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK ModalTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_modal || g_modal->ran) return;
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindTitled, reinterpret_cast<LPARAM>(&found));
  if (!found) return;
  g_modal->ran = true;  // before the script, which pumps messages itself
  KillTimer(nullptr, g_modalTimer);
  g_modal->script(found);
}

}  // namespace

bool DriveModal(const std::string& title, const std::function<void()>& run,
                const std::function<void(HWND)>& script) {
  ModalScript modal{title, script};
  ModalScript* outer = g_modal;
  g_modal = &modal;
  g_modalTimer = SetTimer(nullptr, 0, 30, ModalTimer);
  run();
  if (!modal.ran) KillTimer(nullptr, g_modalTimer);
  // Restores the enclosing call's script, since a script may itself call DriveModal for a nested
  // dialog.
  g_modal = outer;
  return modal.ran;
}

void PumpFor(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  MSG msg;
  // The signed difference survives the tick counter's wrap: end 0x10 and now 0xFFFFFFF0 still give
  // 32 ms left.
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  }
}

std::string ExeFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  // A short write counts as failure too.
  return ok && written == bytes.size();
}

BoxAnswerer::BoxAnswerer(int yesNoAnswer) {
  g_boxTexts.clear();
  g_yesNoAnswer = yesNoAnswer;
  g_boxTimer = SetTimer(nullptr, 0, 50, BoxTimer);
}

BoxAnswerer::~BoxAnswerer() {
  KillTimer(nullptr, g_boxTimer);
}

// Refers to the shared list, which the next BoxAnswerer clears; copy it to keep the texts longer.
const std::vector<std::string>& BoxAnswerer::Texts() const {
  return g_boxTexts;
}

POINT CentreOnScreen(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::vector<COLORREF> ScreenPicture(HWND button) {
  RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT r;
  GetClientRect(button, &r);
  std::vector<COLORREF> pixels;
  HDC dc = GetDC(button);
  for (int y = 2; y < r.bottom - 2; y += 2)
    for (int x = 2; x < r.right - 2; x += 2) pixels.push_back(GetPixel(dc, x, y));
  ReleaseDC(button, dc);
  return pixels;
}

}  // namespace scvtest
