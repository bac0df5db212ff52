// SysTap32 exports. The hooks have not landed yet: registration is remembered, nothing is sent.
#define SYSTAP_BUILD
#include "systap32.h"

static HWND g_window;
static int g_on;

BOOL WINAPI SetMessageWindow(HWND window) {
  g_window = window;
  return TRUE;
}
BOOL WINAPI SetHook(int hookSet, int on) {
  if (hookSet != TAP_HOOK_SET_ALL) return FALSE;
  g_on = on ? 1 : 0;
  return TRUE;
}
int WINAPI GetHookState(int hookSet) {
  return hookSet == TAP_HOOK_SET_ALL ? g_on : 0;
}
