// SysTap32: the system hook library. While forwarding is on it sends every desktop mouse and key
// event synchronously to the registered window as WM_COPYDATA; the window's answer 1 swallows the
// event, 0 lets it pass. Exports use the Windows API calling convention with undecorated names.
#pragma once
#include <windows.h>
#include <stdint.h>

#ifdef SYSTAP_BUILD
#define SYSTAP_API extern "C" __declspec(dllexport)
#else
#define SYSTAP_API extern "C" __declspec(dllimport)
#endif

enum { TAP_RECORD_KEY = 0, TAP_RECORD_MOUSE = 1 };
// The only hook set the program uses: mouse and keyboard together.
enum { TAP_HOOK_SET_ALL = 7 };

#pragma pack(push, 1)
// COPYDATASTRUCT.dwData 0: a 16-bit virtual-key code followed by the 32-bit key-event word
// (bits 0..15 repeat count, 16..23 scan code, 24 extended, 29 Alt down, 30 previous state,
// 31 transition: 1 on release).
struct TapKeyRecord {
  uint16_t vk;
  uint32_t keyWord;
};
// COPYDATASTRUCT.dwData 1: mouse message, screen x and y, key state (bit 0 = left button down).
struct TapMouseRecord {
  uint32_t message;
  int32_t x;
  int32_t y;
  uint32_t keyState;
};
#pragma pack(pop)
static_assert(sizeof(TapKeyRecord) == 6, "key record layout");
static_assert(sizeof(TapMouseRecord) == 16, "mouse record layout");

SYSTAP_API BOOL WINAPI SetMessageWindow(HWND window);
SYSTAP_API BOOL WINAPI SetHook(int hookSet, int on);
SYSTAP_API int WINAPI GetHookState(int hookSet);
