/*
 * Installs a mouse hook for the whole desktop and, while the writing state is non-zero, prints
 * each mouse message's identifier to the debug output. The hook procedure runs inside the
 * processes that receive the messages, so the hook handle, the instance and the writing state lie
 * in a shared section where those processes see what the installing one stored. DllMain records
 * the instance that Start later passes to SetWindowsHookExA.
 */
#define MOUSETAP_BUILD
#include "mousetap.h"

#include <cstdio>

namespace {

// One instance for every process the library is mapped into (all zero at first load).
#define MOUSETAP_SHARED __attribute__((section(".shared"), shared))
HHOOK g_hook MOUSETAP_SHARED = nullptr;
HINSTANCE g_instance MOUSETAP_SHARED = nullptr;
LONG g_writingState MOUSETAP_SHARED = 0;
#undef MOUSETAP_SHARED

// The library's record for its module and classes, per process.
struct ExtensionModule {
  HINSTANCE module = nullptr;
  const fw::CRuntimeClass* classes = nullptr;
  bool attached = false;  // a client has called InitDll
};
ExtensionModule g_extension;

bool InitExtensionModule(ExtensionModule& ext, HINSTANCE module) {
  if (!module) return false;
  ext.module = module;
  ext.classes = &CMsgHook::classCMsgHook;
  return true;
}

void TermExtensionModule(ExtensionModule& ext) {
  ext = ExtensionModule{};
}

}  // namespace

fw::CRuntimeClass CMsgHook::classCMsgHook = {"CMsgHook", &CMsgHook::CreateObject,
                                             &fw::CObject::classCObject, nullptr};
static const fw::CRuntimeClass* const g_registered =
    fw::CRuntimeClass::Register(&CMsgHook::classCMsgHook);

fw::CObject* CMsgHook::CreateObject() {
  return new CMsgHook;
}

const fw::CRuntimeClass* CMsgHook::_GetBaseClass() {
  return &fw::CObject::classCObject;
}

const fw::CRuntimeClass* CMsgHook::GetRuntimeClass() const {
  return &classCMsgHook;
}

CMsgHook::CMsgHook() = default;

// The handle is shared, so deleting an object also removes a hook that another object installed.
CMsgHook::~CMsgHook() {
  Stop();
}

HHOOK CMsgHook::Start() {
  HHOOK hook = SetWindowsHookExA(WH_MOUSE, MsgHookProc, g_instance, 0);
  // A failed installation stores null, which Stop reads as nothing to remove.
  InterlockedExchangePointer(reinterpret_cast<PVOID*>(&g_hook), hook);
  return hook;
}

BOOL CMsgHook::Stop() {
  HHOOK hook = g_hook;
  if (!hook) return 0;
  const BOOL done = UnhookWindowsHookEx(hook);
  // Clears the handle only if it is still the one just unhooked, so a handle stored by a Start in
  // between survives.
  if (done) InterlockedCompareExchangePointer(reinterpret_cast<PVOID*>(&g_hook), nullptr, hook);
  return done;
}

void CMsgHook::SetWritingState(int state) {
  InterlockedExchange(&g_writingState, state);
}

void CMsgHook::AssertValid() const {
  // No members of its own: what there is to check is the base's.
}

extern "C" void WINAPI InitDll() {
  g_extension.attached = g_extension.module != nullptr;
}

extern "C" LRESULT CALLBACK MsgHookProc(int code, WPARAM wParam, LPARAM lParam) {
  // Windows requires a negative code to go straight to the next hook.
  if (code >= 0 && g_writingState != 0) {
    char line[40];
    // WM_MOUSEMOVE (0x200) prints as "The code is: 200".
    std::snprintf(line, sizeof line, "The code is: %x\n", static_cast<unsigned>(wParam));
    OutputDebugStringA(line);
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

extern "C" MOUSETAP_API BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    OutputDebugStringA("MOUSETAP.DLL Initializing!\n");
    if (!InitExtensionModule(g_extension, instance)) return 0;
    g_instance = instance;
  } else if (reason == DLL_PROCESS_DETACH) {
    OutputDebugStringA("MOUSETAP.DLL Terminating!\n");
    TermExtensionModule(g_extension);
  }
  return 1;
}
