#include "bar/main_bar.h"

#include "res/resource.h"
#include "scrivlet_shared.h"
#include "bar/app_settings.h"
#include "splash/splash_dlg.h"
#include "systap32.h"

namespace scv {

namespace {
const char kMainBarClass[] = "ZaveDedAdo";
const int kBarWidth = 205, kBarHeight = 75;
}  // namespace

CMainBar::CMainBar(CAppSettings& settings, HICON icon) : m_settings(settings), m_icon(icon) {}

CMainBar::~CMainBar() {
  DestroyWindow();
  // The class keeps the brush while it is registered; it goes with the last window of it.
  UnregisterClassA(kMainBarClass, fw::ModuleInstance());
  if (m_background) DeleteObject(m_background);
}

bool CMainBar::Create() {
  if (!m_background) m_background = CreateSolidBrush(static_cast<COLORREF>(m_settings.barColor));
  const char* cls =
      RegisterNamedClass(0, LoadCursor(nullptr, IDC_SIZEALL), m_background, m_icon, kMainBarClass);
  return CreateEx(WS_EX_TOPMOST, cls, "Scrivlet",
                  WS_POPUP | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr, nullptr);
}

void CMainBar::SaveBarPosition() {
  RECT r;
  GetWindowRect(m_hWnd, &r);
  m_settings.SaveBarPosition(r.left, r.top, 0);
}

bool CMainBar::OnCommand(UINT id) {
  switch (id) {
    case ID_SPLASH_ENDED:
      if (m_settings.screenOrFix == 1) {
        m_fixedWriting = true;
      } else {
        m_fixedWriting = false;
        SetHook(TAP_HOOK_SET_ALL, 1);
      }
      return true;
    case ID_EXIT:
      SetHook(TAP_HOOK_SET_ALL, 0);
      SaveBarPosition();
      PostQuitMessage(0);
      return true;
    case ID_EXIT_CODE_1:
      PostQuitMessage(1);
      return true;
    case ID_SHOW_SPLASH: {
      CSplashDlg splash;
      splash.SetNotifyWindow(m_hWnd);
      splash.Start();
      return true;
    }
  }
  return false;
}

LRESULT CMainBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      MoveWindow(m_hWnd, m_settings.initX, m_settings.initY, kBarWidth, kBarHeight, FALSE);
      break;
    case WM_COMMAND:
      if (OnCommand(LOWORD(wParam))) return 0;
      break;
    case WM_SYSCOMMAND:
      if (wParam == ID_SHOW_SPLASH || wParam == ID_EXIT) {
        OnCommand(static_cast<UINT>(wParam));
        return 0;
      }
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        PostQuitMessage(0);
        return 0;
      }
      break;
    case WM_CLOSE:
      // The exit step destroys the window in its order; closing only ends the loop.
      PostQuitMessage(0);
      return 0;
    case WM_COPYDATA:
      // Hook records: every event passes on until screen writing handles them.
      return 0;
  }
  return CPopupWnd::WindowProc(msg, wParam, lParam);
}

}  // namespace scv
