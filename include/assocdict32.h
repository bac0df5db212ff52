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

// What InitThink found in the file of learned pairs, for the program to tell the user once:
// THINK_FILE_OK, THINK_FILE_DAMAGED (the pairs whose checksum held were kept, `*kept` of them, and
// the damaged bytes lie beside the file with ".bad" appended), THINK_FILE_UNREADABLE (the file
// exists but could not be read; it is not replaced until it can be) or THINK_FILE_UNTOUCHED
// (damaged, but its bytes could not be kept aside, so it is left as it is and nothing learned is
// saved over it). Writes the file's path
// into `path` (`capacity` bytes, NUL-terminated, cut when longer); `path` and `kept` may be null.
enum {
  THINK_FILE_OK = 0,
  THINK_FILE_DAMAGED = 1,
  THINK_FILE_UNREADABLE = 2,
  THINK_FILE_UNTOUCHED = 4
};
ASSOCDICT_API int WINAPI GetThinkFileState(char* path, int capacity, int* kept);
