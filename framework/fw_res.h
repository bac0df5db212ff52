// Texts from the program's string table, as GBK bytes whatever the system's code page: every
// narrow text of the program is GBK.
#pragma once
#include <windows.h>

#include <string>

namespace fw {

enum { kGbkCodePage = 936 };

// The string with this id, GBK; empty when there is none.
std::string LoadResString(UINT id, HINSTANCE instance = nullptr);
// GBK <-> UTF-16 for the few places that need wide text.
std::wstring GbkToWide(const std::string& gbk);
std::string WideToGbk(const std::wstring& wide);

}  // namespace fw
