#include "bar/main_bar.h"

#include "res/resource.h"
#include "scrivlet_shared.h"
#include "app/back_wnd.h"
#include "app/scrivlet_app.h"
#include "bar/app_settings.h"
#include "bar/screen_writer.h"
#include "splash/splash_dlg.h"
#include "systap32.h"
#include "results/board_window.h"
#include "writing/fix_write_wnd.h"
#include "writing/ink_store.h"
#include "writing/sign_wnd.h"

namespace scv {

namespace {
const char kMainBarClass[] = "ZaveDedAdo";
const int kBarWidth = 205, kBarHeight = 75;
// Posted to itself: delete the writing window object whose window has gone.
const UINT kDeleteClosedWriting = WM_APP + 1;
}  // namespace

CMainBar::CMainBar(CAppSettings& settings, CInkStore& store, HICON icon)
    : m_settings(settings), m_store(store), m_icon(icon) {}

CMainBar::~CMainBar() {
  if (m_signature) {
    // Leaving: its closing must not switch the hooks back on.
    m_savedHookState = 0;
    m_signature->DestroyWindow();
  }
  m_screen.reset();
  m_writing.reset();
  m_board.reset();
  DestroyWindow();
  m_closedWriting.reset();
}

bool CMainBar::Create() {
  const char* cls = RegisterNamedClass(
      0, LoadCursor(nullptr, IDC_SIZEALL),
      toolwin::ClassBrush(static_cast<COLORREF>(m_settings.barColor)), m_icon, kMainBarClass);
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
        if (m_writing) {
          ShowWindow(*m_writing, SW_SHOWNOACTIVATE);
          m_writing->SetBoxCount(1);
        }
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
    case ID_SIGNATURE:
      if (m_signature) return true;
      m_savedHookState = GetHookState(TAP_HOOK_SET_ALL);
      SetHook(TAP_HOOK_SET_ALL, 0);
      m_signature = new CSignatureWnd(m_settings, m_hWnd);
      if (!m_signature->Create(m_icon)) {
        delete m_signature;
        m_signature = nullptr;
        SetHook(TAP_HOOK_SET_ALL, m_savedHookState);
      }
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
      m_board.reset(new CBoardWindow(m_settings, m_store));
      m_board->Create(m_hWnd);
      m_writing.reset(new CFixWriteWnd(m_settings, m_store));
      m_writing->Create(m_board.get(), m_hWnd);
      m_screen.reset(new CScreenWriter(
          m_settings, m_store, m_hWnd,
          TheApp() && TheApp()->BackWnd() ? TheApp()->BackWnd()->GetSafeHwnd() : nullptr, [this] {
            if (m_board) ShowWindow(*m_board, SW_SHOWNOACTIVATE);
          }));
      break;
    case UM_NOTIFY:
      OnNotify(wParam, lParam);
      return 0;
    case kDeleteClosedWriting:
      m_closedWriting.reset();
      return 0;
    case WM_COMMAND:
      // The board has the first say on every command.
      if (m_board && m_board->OnCommand(wParam, lParam)) return 0;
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
    case WM_COPYDATA: {
      // Hook records from another process; the writer reads only whole mouse records.
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data && data->dwData == TAP_RECORD_MOUSE && m_screen) return m_screen->OnCopyData(data);
      return 0;
    }
    case WM_TIMER:
      // Screen writing's timers; the base's handling follows as for every timer.
      if (m_screen) m_screen->OnTimer(wParam);
      break;
  }
  return CPopupWnd::WindowProc(msg, wParam, lParam);
}

void CMainBar::OnNotify(WPARAM code, LPARAM lParam) {
  switch (code) {
    case UMN_WRITE_WINDOW_CLOSED:
      // Sent from inside the window's destruction: its object goes after that has finished.
      if (m_writing) {
        m_closedWriting = std::move(m_writing);
        PostMessageA(m_hWnd, kDeleteClosedWriting, 0, 0);
      }
      if (!m_learningOpen) SetHook(TAP_HOOK_SET_ALL, 1);
      break;
    case UMN_SIGNATURE_CLOSED:
      // Sent from inside the signature window's destruction; its object deletes itself after.
      m_signature = nullptr;
      if (m_savedHookState) SetHook(TAP_HOOK_SET_ALL, 1);
      if (m_board) ShowWindow(*m_board, SW_SHOWNOACTIVATE);
      if (m_writing && IsWindow(*m_writing) && m_board)
        SendMessageA(*m_board, WM_COMMAND, 407, LOWORD(reinterpret_cast<UINT_PTR>(m_hWnd)));
      break;
    case UMN_SCREEN_CHAR:
      if (lParam >= 0 && lParam < CInkStore::kMaxCharacters && m_board)
        m_board->Recognised(CopyCandidates(m_store.results[lParam]).text);
      break;
    case UMN_BOX_CHAR:
      // The worker's own result, valid for this call.
      if (lParam && m_board)
        m_board->Recognised(CopyCandidates(reinterpret_cast<const BoxResult*>(lParam)->text).text);
      break;
    case UMN_LIBRARY_CHAR: {
      // A character from a library of ours: its bytes and a zero, or a byte and a blank.
      const char* text = reinterpret_cast<const char*>(lParam);
      if (text && m_board) m_board->AddText(std::string(text, text[0] ? 2 : 0));
      break;
    }
  }
}

}  // namespace scv
