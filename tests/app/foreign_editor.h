// The application a user writes into, for the Wine tests: the end-to-end target program (an
// editor in a process of its own), started beside the test, with its focus, selection and focus
// changes readable from the test.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace scvtest {

class ForeignEditor {
 public:
  // Starts it at (40, 300), 420 x 260; `frame` and `edit` stay null when it did not start.
  ForeignEditor();
  ~ForeignEditor();
  ForeignEditor(const ForeignEditor&) = delete;
  ForeignEditor& operator=(const ForeignEditor&) = delete;

  // Foreground with the focus in its edit, with `text` and a selection of characters 3..7.
  bool Prepare(const wchar_t* text = L"书写的地方 abcdef");
  DWORD Selection() const;
  std::wstring Text() const;
  HWND FocusInEditor() const;
  // How often the edit has lost the focus so far (the editor logs every change).
  int FocusLosses() const { return static_cast<int>(LogLines("focus off").size()); }
  // The editor's log lines (see e2e_target.cpp) that start with `prefix`, in order.
  std::vector<std::string> LogLines(const char* prefix) const;
  // How often the key went down in the editor so far.
  int KeyPresses(int vk) const;

  HWND frame = nullptr;
  HWND edit = nullptr;

 private:
  static HWND FrameOf(DWORD pid);
  std::string m_log;
  PROCESS_INFORMATION m_process = {};
};

}  // namespace scvtest
