#include "win_test_util.h"

namespace scvtest {

namespace {

std::vector<std::string> g_boxTexts;
UINT_PTR g_boxTimer;

BOOL CALLBACK CloseBox(HWND hwnd, LPARAM) {
  char cls[32];
  GetClassNameA(hwnd, cls, sizeof cls);
  HWND text = GetDlgItem(hwnd, 0xFFFF);  // the text of a message box
  if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(hwnd) && text) {
    char buffer[256];
    GetWindowTextA(text, buffer, sizeof buffer);
    g_boxTexts.push_back(buffer);
    PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
  }
  return TRUE;
}

void CALLBACK BoxTimer(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), CloseBox, 0);
}

}  // namespace

void PumpFor(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  MSG msg;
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
  return ok && written == bytes.size();
}

BoxAnswerer::BoxAnswerer() {
  g_boxTexts.clear();
  g_boxTimer = SetTimer(nullptr, 0, 50, BoxTimer);
}

BoxAnswerer::~BoxAnswerer() {
  KillTimer(nullptr, g_boxTimer);
}

const std::vector<std::string>& BoxAnswerer::Texts() const {
  return g_boxTexts;
}

}  // namespace scvtest
