// The product version as the program's own version resource states it.
#pragma once
#include <windows.h>

#include <string>

namespace scv {

// "1.0.0 (commit)" from the running program's version resource; empty when it has none.
std::string ProductVersionText();

// Puts the version, formatted by string `format` ("版本 %s"), into a dialog's control; leaves
// the control's own text when the program carries no version.
void ShowProductVersion(HWND dialog, int control, UINT format);

}  // namespace scv
