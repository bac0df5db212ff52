// mousetap: a system-wide mouse hook object that passes every event on and, in the writing
// state, traces each mouse message's identifier to the debug output in whatever process sees it.
// Client order: load, InitDll, construct a CMsgHook, Start, SetWritingState, Stop (or delete).
#pragma once
#include <windows.h>

#include "fw_runtime.h"

#ifdef MOUSETAP_BUILD
#define MOUSETAP_API __declspec(dllexport)
#else
#define MOUSETAP_API __declspec(dllimport)
#endif

class MOUSETAP_API CMsgHook : public fw::CObject {
 public:
  static fw::CRuntimeClass classCMsgHook;
  static fw::CObject* CreateObject();
  static const fw::CRuntimeClass* _GetBaseClass();
  const fw::CRuntimeClass* GetRuntimeClass() const override;

  CMsgHook();
  ~CMsgHook() override;
  // Installs the mouse hook for every thread of the desktop; the handle, or none on failure.
  // Every object shares the one stored handle.
  HHOOK Start();
  // Removes the stored hook; the unhook result, or 0 when none was stored.
  BOOL Stop();
  void SetWritingState(int state);
  virtual void AssertValid() const;
};

extern "C" {
MOUSETAP_API void WINAPI InitDll();
MOUSETAP_API LRESULT CALLBACK MsgHookProc(int code, WPARAM wParam, LPARAM lParam);
}
