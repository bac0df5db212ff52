// CSplashDlg: the start-up picture. It shows "welcome.bmp" from the program's folder in a framed
// borderless window centred on the screen for 1.5 seconds or until clicked, then posts command
// 32808 to the main window so it can start the chosen way of writing (also when there is no
// picture to show).
#pragma once
#include <windows.h>

#include "fw_dialog.h"
#include "splash/dib.h"

namespace scv {

class CSplashDlg : public fw::CDialog {
 public:
  enum { kTimerId = 1001, kShowMs = 1500 };
  CSplashDlg();
  // Loads the picture (nullptr: "welcome.bmp") from the program's folder and runs the window
  // modally; 1 once it has ended, 0 (after "Create splash window fail !") without a picture.
  // Either way the end notice goes out once.
  int Start(const char* fileName = nullptr);
  // Where the end notice goes; by default the application's main window.
  void SetNotifyWindow(HWND hwnd) { m_notify = hwnd; }
  CDib& Dib() { return m_dib; }

 protected:
  BOOL OnInitDialog() override;
  INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  void End();
  CDib m_dib;
  HWND m_notify = nullptr;
  bool m_ended = false;
};

}  // namespace scv
