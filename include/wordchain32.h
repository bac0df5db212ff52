// WordChain32: the multi-character association popup and its data. Exports use the Windows API
// calling convention with undecorated names.
#pragma once
#include <windows.h>

#ifdef WORDCHAIN_BUILD
#define WORDCHAIN_API extern "C" __declspec(dllexport)
#else
#define WORDCHAIN_API extern "C" __declspec(dllimport)
#endif

// The control id of the list inside the popup.
enum { WORDCHAIN_POPUP_LIST = 1000 };

// Creates the data (the files of the current directory) and the hidden popup; 1, or 0 when an
// object could not be created. `message` is the notification sent to `target` for each character
// of a picked word (wParam 100, lParam a 3-byte text).
WORDCHAIN_API int WINAPI InitMultiThink(HWND target, HWND owner, UINT message);
// `character` carries the GBK bytes as they lie in memory (lead byte in bits 0..7). Shows the
// character's words beside the owner and returns 1, or hides the popup and returns 0.
WORDCHAIN_API int WINAPI MultiThink(int character);
// 1 shows the current list beside the owner; any other value hides it and returns 0.
WORDCHAIN_API int WINAPI ShowThinkWindow(int flag);
// Reads "selfdef.dat" again after the user word library has written it.
WORDCHAIN_API void WINAPI ReReadSelfDef(void);
// Destroys the popup and the data; always 1.
WORDCHAIN_API int WINAPI ExitMultiThink(void);
