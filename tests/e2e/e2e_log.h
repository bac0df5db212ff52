// Line log shared by the end-to-end helper programs: one line per event, appended with a single
// write so that a reader on the Linux side never sees half a line and nothing waits in a buffer.
#pragma once
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

class E2eLog {
 public:
  explicit E2eLog(const wchar_t* path) {
    file_ = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  ~E2eLog() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  bool ok() const { return file_ != INVALID_HANDLE_VALUE; }
  // printf-style; the bytes go out as they are (the callers write GBK).
  void Line(const char* format, ...) {
    char buf[2048];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buf, sizeof buf - 2, format, args);
    va_end(args);
    if (n < 0) return;
    if (n > static_cast<int>(sizeof buf) - 3) n = sizeof buf - 3;
    buf[n++] = '\n';
    DWORD written = 0;
    if (ok()) WriteFile(file_, buf, static_cast<DWORD>(n), &written, nullptr);
  }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// GBK text of a wide string (the system code page here is 936).
inline std::string ToGbk(const std::wstring& text) {
  if (text.empty()) return std::string();
  int n = WideCharToMultiByte(936, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(936, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}
