#include "app/product_version.h"

#include <cstdio>
#include <vector>

#include "fw_res.h"

namespace scv {

std::string ProductVersionText() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::string();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return std::string();
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(path, 0, size, block.data())) return std::string();
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), "\\StringFileInfo\\080404b0\\ProductVersion", &value,
                      &length) ||
      !value || length == 0)
    return std::string();
  return static_cast<const char*>(value);
}

void ShowProductVersion(HWND dialog, int control, UINT format) {
  const std::string version = ProductVersionText();
  if (version.empty()) return;
  char text[128];
  std::snprintf(text, sizeof text, fw::LoadResString(format).c_str(), version.c_str());
  SetDlgItemTextA(dialog, control, text);
}

}  // namespace scv
