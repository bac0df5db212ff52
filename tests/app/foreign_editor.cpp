#include "foreign_editor.h"

#include <cstdio>

#include "real_input.h"
#include "win_test_util.h"

namespace scvtest {

ForeignEditor::ForeignEditor() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  m_log = std::string(temp) + "foreign_editor.log";
  DeleteFileA(m_log.c_str());
  // Now and then Wine fails to bring up a new process (it ends before its first window, or
  // the start itself fails): such a start is tried again, and the last reason is told.
  for (int attempt = 1; attempt <= 3 && !frame; ++attempt) {
    std::string cmd = "\"" + ExeFolder() + "e2e_target.exe\" \"" + m_log + "\" 40 300 420 260";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &m_process)) {
      std::fprintf(stderr, "the editor's start %d failed: error %lu\n", attempt,
                   static_cast<unsigned long>(GetLastError()));
      m_process = {};
      continue;
    }
    PumpUntil(
        [&] {
          return (frame = FrameOf(m_process.dwProcessId)) != nullptr ||
                 WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0;
        },
        30000);
    if (!frame) {
      DWORD code = 0;
      GetExitCodeProcess(m_process.hProcess, &code);
      std::fprintf(stderr, "the editor's start %d showed no window (exit code %lu)\n", attempt,
                   static_cast<unsigned long>(code));
      TerminateProcess(m_process.hProcess, 1);
      CloseHandle(m_process.hProcess);
      CloseHandle(m_process.hThread);
      m_process = {};
    }
  }
  if (frame) edit = FindWindowExA(frame, nullptr, "EDIT", nullptr);
}

ForeignEditor::~ForeignEditor() {
  if (frame) PostMessageA(frame, WM_CLOSE, 0, 0);
  if (m_process.hProcess) {
    // Ten seconds for a normal close, then the process is ended by force.
    if (WaitForSingleObject(m_process.hProcess, 10000) != WAIT_OBJECT_0)
      TerminateProcess(m_process.hProcess, 1);
    CloseHandle(m_process.hProcess);
    CloseHandle(m_process.hThread);
  }
}

HWND ForeignEditor::FrameOf(DWORD pid) {
  // An earlier editor may still be closing: the frame of the process we started.
  HWND w = nullptr;
  // Each search goes on behind the window found last; null starts at the first.
  while ((w = FindWindowExA(nullptr, w, "E2eTargetFrame", nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid && FindWindowExA(w, nullptr, "EDIT", nullptr)) return w;
  }
  return nullptr;
}

bool ForeignEditor::Prepare(const wchar_t* text) {
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  SendMessageA(edit, EM_SETSEL, 3, 7);
  SetForegroundWindow(frame);
  // The editor's own thread gives its edit the focus once it has seen the activation.
  return PumpUntil([&] { return GetForegroundWindow() == frame && FocusInEditor() == edit; }, 5000);
}

DWORD ForeignEditor::Selection() const {
  // Start in the low word, end in the high word: 3..7 reads as 0x00070003.
  return static_cast<DWORD>(SendMessageA(edit, EM_GETSEL, 0, 0));
}

std::wstring ForeignEditor::Text() const {
  wchar_t buffer[512] = L"";
  SendMessageW(edit, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

HWND ForeignEditor::FocusInEditor() const {
  // GetFocus sees only the calling thread's windows, so the frame's thread is asked instead.
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &info);
  return info.hwndFocus;
}

std::vector<std::string> ForeignEditor::LogLines(const char* prefix) const {
  std::vector<std::string> lines;
  FILE* f = std::fopen(m_log.c_str(), "rb");
  if (!f) return lines;
  char line[512];
  while (std::fgets(line, sizeof line, f)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (s.rfind(prefix, 0) == 0) lines.push_back(s);
  }
  std::fclose(f);
  return lines;
}

int ForeignEditor::KeyPresses(int vk) const {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "keydown vk=0x%02x", vk);
  return static_cast<int>(LogLines(prefix).size());
}

}  // namespace scvtest
