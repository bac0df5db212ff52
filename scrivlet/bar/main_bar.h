// CMainBar: the program's main window (class "ZaveDedAdo", title "Scrivlet"), the hub that
// receives commands, hook records and notifications. This stage carries the window itself, the
// end of the splash (which way of writing to start) and the orderly exit.
#pragma once
#include <windows.h>

#include "popup_wnd.h"

namespace scv {

class CAppSettings;

class CMainBar : public toolwin::CPopupWnd {
 public:
  CMainBar(CAppSettings& settings, HICON icon);
  ~CMainBar() override;

  bool Create();
  // Which way of writing the splash's end chose: the fixed writing window or the screen.
  bool FixedWritingChosen() const { return m_fixedWriting; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // Returns true when `id` was a command of the main bar.
  bool OnCommand(UINT id);
  void SaveBarPosition();
  CAppSettings& m_settings;
  HICON m_icon;
  HBRUSH m_background = nullptr;
  bool m_fixedWriting = false;
};

}  // namespace scv
