// Windows-side eyes and hands of the end-to-end driver. Prints UTF-8, one line per item.
//   e2e_post list                        visible and hidden top-level windows:
//                                        hwnd pid visible iconic left top right bottom class|title
//   e2e_post children HWND|all           child windows of one window, or of every visible
//                                        top-level one: parent hwnd left,top,right,bottom
//                                        class|text
//   e2e_post post HWND MSG WPARAM LPARAM PostMessage (numbers decimal or 0x hex)
//   e2e_post move HWND X Y W H           places a window (SetWindowPos, no activation)
//   e2e_post ping HWND                   answers 0 once the window's thread handles messages
//   e2e_post procs                       running processes: pid exe
//   e2e_post foreground                  the foreground window's hwnd
//   e2e_post text HWND                   a control's text as the control itself gives it
//   e2e_post clip-set TEXT               puts TEXT on the clipboard as Unicode text
//   e2e_post clip-get                    prints the clipboard's text, or fails when it has none
//   e2e_post link FILE.lnk               a shortcut's target and working folder, one a line
// Exit code 0 on success, 1 when the window is missing or the call failed, 2 on bad usage.
#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n) - 1);
  // Keep one item per line.
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

ULONG_PTR Number(const wchar_t* text) {
  return static_cast<ULONG_PTR>(wcstoull(text, nullptr, 0));
}

HWND Handle(const wchar_t* text) {
  return reinterpret_cast<HWND>(Number(text));
}

std::string Describe(HWND hwnd) {
  wchar_t cls[256] = L"", title[1024] = L"";
  GetClassNameW(hwnd, cls, 256);
  GetWindowTextW(hwnd, title, 1024);
  return Utf8(cls) + "|" + Utf8(title);
}

BOOL CALLBACK ListTop(HWND hwnd, LPARAM) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  RECT r{};
  GetWindowRect(hwnd, &r);
  printf("0x%llx %lu %d %d %ld %ld %ld %ld %s\n",
         static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)),
         static_cast<unsigned long>(pid), IsWindowVisible(hwnd) ? 1 : 0, IsIconic(hwnd) ? 1 : 0,
         r.left, r.top, r.right, r.bottom, Describe(hwnd).c_str());
  return TRUE;
}

// lParam: the top-level window the children belong to.
BOOL CALLBACK ListChild(HWND hwnd, LPARAM top) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  printf("0x%llx 0x%llx %ld,%ld,%ld,%ld %s\n", static_cast<unsigned long long>(top),
         static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)), r.left, r.top, r.right,
         r.bottom, Describe(hwnd).c_str());
  return TRUE;
}

BOOL CALLBACK ListChildrenOfVisible(HWND hwnd, LPARAM) {
  if (IsWindowVisible(hwnd))
    EnumChildWindows(hwnd, ListChild, static_cast<LPARAM>(reinterpret_cast<ULONG_PTR>(hwnd)));
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring cmd = argv[1];
  if (cmd == L"list") {
    EnumWindows(ListTop, 0);
    return 0;
  }
  if (cmd == L"children" && argc == 3) {
    if (wcscmp(argv[2], L"all") == 0) {
      EnumWindows(ListChildrenOfVisible, 0);
      return 0;
    }
    HWND hwnd = Handle(argv[2]);
    if (!IsWindow(hwnd)) return 1;
    EnumChildWindows(hwnd, ListChild, static_cast<LPARAM>(Number(argv[2])));
    return 0;
  }
  if (cmd == L"text" && argc == 3) {
    HWND hwnd = Handle(argv[2]);
    wchar_t text[4096] = L"";
    DWORD_PTR copied = 0;
    if (!IsWindow(hwnd) ||
        !SendMessageTimeoutW(hwnd, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 5000, &copied))
      return 1;
    printf("%s\n", Utf8(text).c_str());
    return 0;
  }
  if (cmd == L"clip-set" && argc == 3) {
    const size_t bytes = (wcslen(argv[2]) + 1) * sizeof(wchar_t);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!mem) return 1;
    memcpy(GlobalLock(mem), argv[2], bytes);
    GlobalUnlock(mem);
    if (!OpenClipboard(nullptr)) return 1;
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
    CloseClipboard();
    return set ? 0 : 1;
  }
  if (cmd == L"clip-get") {
    if (!OpenClipboard(nullptr)) return 1;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    if (text) {
      printf("%s\n", Utf8(text).c_str());
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text ? 0 : 1;
  }
  if (cmd == L"post" && argc == 6) {
    HWND hwnd = Handle(argv[2]);
    if (!IsWindow(hwnd)) return 1;
    return PostMessageW(hwnd, static_cast<UINT>(Number(argv[3])), Number(argv[4]),
                        static_cast<LPARAM>(Number(argv[5])))
               ? 0
               : 1;
  }
  if (cmd == L"move" && argc == 7) {
    HWND hwnd = Handle(argv[2]);
    return IsWindow(hwnd) &&
                   SetWindowPos(hwnd, nullptr, static_cast<int>(Number(argv[3])),
                                static_cast<int>(Number(argv[4])),
                                static_cast<int>(Number(argv[5])),
                                static_cast<int>(Number(argv[6])), SWP_NOZORDER | SWP_NOACTIVATE)
               ? 0
               : 1;
  }
  if (cmd == L"ping" && argc == 3) {
    HWND hwnd = Handle(argv[2]);
    DWORD_PTR result = 0;
    return IsWindow(hwnd) &&
                   SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result)
               ? 0
               : 1;
  }
  if (cmd == L"procs") {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return 1;
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
      printf("%lu %s\n", static_cast<unsigned long>(pe.th32ProcessID), Utf8(pe.szExeFile).c_str());
    CloseHandle(snap);
    return 0;
  }
  if (cmd == L"link" && argc == 3) {
    if (FAILED(CoInitialize(nullptr))) return 1;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    wchar_t target[MAX_PATH] = L"", folder[MAX_PATH] = L"";
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IShellLinkW, reinterpret_cast<void**>(&link))) &&
              SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
              SUCCEEDED(file->Load(argv[2], STGM_READ)) &&
              SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, 0)) &&
              SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH));
    if (file) file->Release();
    if (link) link->Release();
    CoUninitialize();
    if (ok) printf("%s\n%s\n", Utf8(target).c_str(), Utf8(folder).c_str());
    return ok ? 0 : 1;
  }
  if (cmd == L"foreground") {
    printf("0x%llx\n",
           static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(GetForegroundWindow())));
    return 0;
  }
  return 2;
}
