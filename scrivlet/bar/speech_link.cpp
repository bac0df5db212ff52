#include "speech_link.h"

#include <cstdio>
#include <cstdlib>

namespace scv {

const char kSpeechPanelTitle[] = SPEECH_PANEL_TITLE;

bool StartSpeechProgram() {
  char module[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  // A return equal to the buffer size means the path was cut short, so it counts as failure too.
  if (n == 0 || n >= sizeof module) return false;
  char drive[_MAX_DRIVE], dir[_MAX_DIR];
  _splitpath(module, drive, dir, nullptr, nullptr);
  char folder[MAX_PATH], path[MAX_PATH];
  std::snprintf(folder, sizeof folder, "%s%s", drive, dir);
  if (std::snprintf(path, sizeof path, "%s%s%s", folder, "Parlivo\\Parlivo", ".exe") >=
      static_cast<int>(sizeof path)) {
    // snprintf sets no Windows error, so one is set here for callers that read GetLastError.
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(path, nullptr, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                      folder, &startup, &process))
    return false;
  // Closing these handles does not end the new process.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void StopSpeechProgram() {
  HWND panel = FindWindowA(nullptr, kSpeechPanelTitle);
  if (panel) PostMessageA(panel, WM_DESTROY, 0, 0);
}

void EchoToSpeech(const char* bytes, size_t count) {
  HWND panel = FindWindowA(nullptr, kSpeechPanelTitle);
  if (!panel || !bytes) return;
  for (size_t i = 0; i < count; ++i)
    PostMessageA(panel, UM_SPEECH_ECHO, SpeechEchoParam(static_cast<unsigned char>(bytes[i])), 0);
}

}  // namespace scv
