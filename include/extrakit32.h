// ExtraKit32: the soft keyboard and the user word library. Exports use the Windows API calling
// convention with undecorated names; the caller's thread runs every window of the library.
#pragma once
#include <windows.h>

#ifdef EXTRAKIT_BUILD
#define EXTRAKIT_API extern "C" __declspec(dllexport)
#else
#define EXTRAKIT_API extern "C" __declspec(dllimport)
#endif

// Shows (show != 0) or hides the soft keyboard of `type` 0..9; another type changes nothing. Its
// keys send `message` to `target` with wParam 100 and lParam a 3-byte text.
EXTRAKIT_API void WINAPI ShowKeyBoardDll(HWND target, UINT message, int show, int type);
// Runs the user word library dialog modally, owned by `target`; "发送" sends `message` to it for
// each character of the selected word.
EXTRAKIT_API void WINAPI CreateSelfDefineLib(HWND target, UINT message);
// Appends one word (GBK, no line feed, at most 255 bytes) to "selfdef.dat" without any window.
EXTRAKIT_API void WINAPI AddNewWord(const char* word);
