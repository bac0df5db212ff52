#include "splash/splash_dlg.h"

#include <cstdio>
#include <cstdlib>

#include "fw_app.h"
#include "fw_gdi.h"
#include "fw_wnd.h"
#include "popup_wnd.h"
#include "res/resource.h"

namespace scv {

CSplashDlg::CSplashDlg() : fw::CDialog(IDD_SPLASH) {}

int CSplashDlg::Start(const char* fileName) {
  char module[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  char drive[_MAX_DRIVE] = "", dir[_MAX_DIR] = "";
  if (n > 0 && n < sizeof module) _splitpath(module, drive, dir, nullptr, nullptr);
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof path, "%s%s%s", drive, dir, fileName ? fileName : "welcome.bmp");
  m_dib.SetFileName(path);
  if (!m_notify) {
    fw::CWinAppBase* app = fw::CWinAppBase::Current();
    if (app && app->GetMainWnd()) m_notify = app->GetMainWnd()->GetSafeHwnd();
  }
  m_ended = false;
  if (!m_dib.Load()) {
    MessageBoxA(nullptr, "Create splash window fail !", "scrivlet", MB_OK);
    // Without a picture the start goes on all the same: the main window still chooses the way
    // of writing.
    End();
    return 0;
  }
  DoModal(nullptr);
  return 1;
}

BOOL CSplashDlg::OnInitDialog() {
  int w = static_cast<int>(m_dib.Width()), h = static_cast<int>(m_dib.Height());
  // The window is 4 pixels larger than the picture, 2 on each side: on a 1024 wide screen a 400
  // wide picture gives x = 512 - 200 - 2 = 310.
  int x = GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2 - 2;
  int y = GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2 - 2;
  // Shown without taking the activation: the user's application keeps the focus.
  SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, w + 4, h + 4, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SetTimer(m_hWnd, kTimerId, kShowMs, nullptr);
  return TRUE;
}

void CSplashDlg::Paint() {
  fw::PaintDC dc(m_hWnd);
  int w = static_cast<int>(m_dib.Width()) + 4, h = static_cast<int>(m_dib.Height()) + 4;
  toolwin::DrawDoubleFrame(dc, RECT{0, 0, w, h}, 1);
  RECT picture = {2, 2, w - 2, h - 2};
  m_dib.Paint(dc, picture);
}

void CSplashDlg::End() {
  // A click and a timer message can both arrive; the flag lets one run post one notice.
  if (m_ended) return;
  m_ended = true;
  EndDialog(IDOK);
  if (m_notify) PostMessageA(m_notify, WM_COMMAND, ID_SPLASH_ENDED, 0);
}

INT_PTR CSplashDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return TRUE;
    case WM_ERASEBKGND:
      return TRUE;  // the picture and frame cover the whole window
    case WM_TIMER:
      if (wParam == kTimerId) End();
      return TRUE;
    case WM_LBUTTONDOWN:
      End();
      return TRUE;
  }
  return fw::CDialog::DialogProc(msg, wParam, lParam);
}

}  // namespace scv
