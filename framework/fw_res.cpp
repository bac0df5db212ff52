/*
 * Reads string resources as UTF-16 and converts between UTF-16 and GBK with a fixed code page, so
 * results do not depend on the system's setting.
 */
#include "fw_res.h"

namespace fw {

std::string LoadResString(UINT id, HINSTANCE instance) {
  if (!instance) instance = GetModuleHandleA(nullptr);
  // With a zero length LoadStringW hands out a pointer to the resource text itself.
  const wchar_t* text = nullptr;
  int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || !text) return std::string();
  // The resource text has no terminating NUL, so the length must go along.
  return WideToGbk(std::wstring(text, static_cast<size_t>(length)));
}

std::wstring GbkToWide(const std::string& gbk) {
  if (gbk.empty()) return std::wstring();
  // The first call only measures, the second fills; with an explicit length no NUL is added, so
  // one double-byte character gives n = 1.
  int n =
      MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), static_cast<int>(gbk.size()), &wide[0], n);
  return wide;
}

std::string WideToGbk(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int n = WideCharToMultiByte(kGbkCodePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                              0, nullptr, nullptr);
  std::string gbk(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(kGbkCodePage, 0, wide.data(), static_cast<int>(wide.size()), &gbk[0], n,
                      nullptr, nullptr);
  return gbk;
}

}  // namespace fw
