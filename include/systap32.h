// SysTap32: the system hook library. While forwarding is on it sends every desktop mouse and key
// event synchronously to the registered window as WM_COPYDATA; the window's answer 1 swallows the
// event, 0 lets it pass. Exports use the Windows API calling convention with undecorated names.
//
// - SetHook(7, 1) installs low-level mouse and keyboard hooks on the CALLING thread, which must
//   pump messages (the hooks run there); SetHook(7, 0) and unloading the DLL remove them.
//   SetHook(2, on) switches the keyboard hook alone, for key records while mouse records are off;
//   the keyboard hook stays while either set is on, and each set's state reads as its own. Any
//   other hook set is refused (FALSE) and reads as off.
// - SetMessageWindow(NULL) sends records nowhere (every event passes); a handle that is not a
//   window is refused (FALSE) and likewise leaves no receiver. A receiver that has gone away gets
//   nothing and its events pass.
// - A receiver on another thread gets TAP_SEND_TIMEOUT_MS to answer; a hung or slow one is given
//   up on and the event passes, so the desktop's input never waits on it. A receiver on the
//   hooking thread itself is called directly.
// - Mouse records exist for moves and left-button changes only; the right and middle buttons and
//   the wheel pass without a record. A point over a window's non-client area (frame, caption,
//   control border) gives the WM_NC* message.
// - Input the program injects itself (mouse_event, keybd_event, SendInput) passes without a
//   record when it carries TAP_OWN_INPUT in its dwExtraInfo; the injected flag must be set too, so
//   hardware input can never be mistaken for it. Injected input without the tag (other programs,
//   test tools) is reported like any other input.
// - Every record's WM_COPYDATA carries in its wParam the token GetRecordToken returns: a random
//   value drawn when the library is loaded, known only inside the process that loaded it. Any
//   program can send WM_COPYDATA to the receiver; only what carries the token is a record
//   (TapRecordFromHook).
#pragma once
#include <windows.h>
#include <stdint.h>

#ifdef SYSTAP_BUILD
#define SYSTAP_API extern "C" __declspec(dllexport)
#else
#define SYSTAP_API extern "C" __declspec(dllimport)
#endif

enum { TAP_RECORD_KEY = 0, TAP_RECORD_MOUSE = 1 };
// Screen writing's hook set: mouse and keyboard together.
enum { TAP_HOOK_SET_ALL = 7 };
// The keyboard hook alone: the program's hot keys in every way of writing.
enum { TAP_HOOK_SET_KEYS = 2 };
// dwExtraInfo of the program's own injected input; such events produce no record.
#define TAP_OWN_INPUT ((ULONG_PTR)0x53435654UL)
// How long a receiver on another thread may take to answer one record.
enum { TAP_SEND_TIMEOUT_MS = 300 };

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

// The mouse record a WM_COPYDATA carries, read only when it is one: kind 1 and exactly the
// record's size (it comes from another process).
inline bool TapMouseRecordOf(const COPYDATASTRUCT* data, TapMouseRecord* record) {
  if (!data || data->dwData != TAP_RECORD_MOUSE || data->cbData != sizeof(TapMouseRecord) ||
      !data->lpData)
    return false;
  CopyMemory(record, data->lpData, sizeof(TapMouseRecord));
  return true;
}

SYSTAP_API BOOL WINAPI SetMessageWindow(HWND window);
SYSTAP_API BOOL WINAPI SetHook(int hookSet, int on);
SYSTAP_API int WINAPI GetHookState(int hookSet);
// This process's record token (never 0).
SYSTAP_API ULONG_PTR WINAPI GetRecordToken(void);

// Whether a WM_COPYDATA with this wParam comes from the hook library of this process.
inline bool TapRecordFromHook(WPARAM wParam) {
  return wParam != 0 && wParam == GetRecordToken();
}
