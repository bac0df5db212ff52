// Helpers for the Wine tests: pumping messages for a while, and answering the message boxes a
// test provokes (recording their texts) so a modal box never blocks the test.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace scvtest {

// Dispatches this thread's messages for `ms` milliseconds.
void PumpFor(DWORD ms);
// The centre of a window's rectangle on the screen.
POINT CentreOnScreen(HWND hwnd);
// A button's picture as it is on the screen, repainted first: every second pixel inside its
// two-pixel frame.
std::vector<COLORREF> ScreenPicture(HWND button);
// The folder of the test program, with a trailing backslash.
std::string ExeFolder();
bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// While alive, every message box of this thread is closed with OK (a yes/no box with
// `yesNoAnswer`) shortly after it appears and its text is recorded (GBK).
class BoxAnswerer {
 public:
  explicit BoxAnswerer(int yesNoAnswer = IDOK);
  ~BoxAnswerer();
  const std::vector<std::string>& Texts() const;
};

// Calls `run`, which runs a modal dialog or sheet on this thread, and once a visible window of
// this thread titled `title` shows, calls `script` with it (from inside the modal loop). False
// when no such window showed while `run` ran.
bool DriveModal(const std::string& title, const std::function<void()>& run,
                const std::function<void(HWND)>& script);

}  // namespace scvtest
