// AssocDict32: the character association dictionary (which characters commonly follow or precede
// a character, learning from what the user writes). Exports use the Windows API calling
// convention with undecorated names; the implementation lives in outside/assocdict32.
#pragma once
#include <windows.h>

#ifdef ASSOCDICT_BUILD
#define ASSOCDICT_API extern "C" __declspec(dllexport)
#else
#define ASSOCDICT_API extern "C" __declspec(dllimport)
#endif

// A character code carries the two GBK bytes as they lie in memory: lead byte in bits 0..7,
// trail byte in bits 8..15.
ASSOCDICT_API int WINAPI InitThink(void);
ASSOCDICT_API void WINAPI ExitThink(void);
// direction 0: characters that commonly follow `code`; 1: that commonly precede it. Writes a
// NUL-terminated string of double-byte characters (best first) into `out` of `capacity` bytes and
// returns the number of characters, or -1 when there are none.
ASSOCDICT_API int WINAPI GetThinkWord(unsigned int code, char* out, int capacity, int direction);
// direction 0: `second` was written right after `first`; 1: `second` was chosen to stand right
// before `first`.
ASSOCDICT_API int WINAPI AdjustThinkWord(unsigned int first, unsigned int second, int direction);
