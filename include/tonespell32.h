// ToneSpell32: the pinyin readings of a GBK character, for the main program's result line.
// Exports use the Windows API calling convention with undecorated names.
#pragma once
#include <windows.h>

#ifdef TONESPELL_BUILD
#define TONESPELL_API extern "C" __declspec(dllexport)
#else
#define TONESPELL_API extern "C" __declspec(dllimport)
#endif

// Loads "pinyin.dat" from the current directory: 1 when loaded, 0 otherwise.
TONESPELL_API int WINAPI InitPinYin(void);
// `character` carries the GBK bytes as they lie in memory (lead byte in bits 0..7, trail byte in
// bits 8..15). Writes the readings, separated by blanks, into `out`, which holds max_len + 1
// bytes. Returns the text's length; 0 with "无" for a character without readings; -1 when nothing
// is loaded or the first reading does not fit (out untouched before InitPinYin and after
// ExitPinYin).
TONESPELL_API int WINAPI GetPinYin(int character, char* out, int max_len);
// Frees the table; always 1.
TONESPELL_API int WINAPI ExitPinYin(void);
