#include "bar/main_bar.h"

#include <shellapi.h>

#include <string>

#include "app/back_wnd.h"
#include "app/product_version.h"
#include "app/scrivlet_app.h"
#include "app_settings.h"
#include "bar/bar_rules.h"
#include "learn_dlg.h"
#include "bar/screen_writer.h"
#include "settings_pages.h"
#include "fw_res.h"
#include "res/resource.h"
#include "results/board_window.h"
#include "results/key_strokes.h"
#include "results/library_links.h"
#include "results/recog_context.h"
#include "scrivlet_shared.h"
#include "splash/splash_dlg.h"
#include "systap32.h"
#include "writing/fix_write_wnd.h"
#include "writing/ink_store.h"
#include "writing/recognition.h"
#include "writing/sign_wnd.h"

namespace scv {

namespace {
const char kMainBarClass[] = "ZaveDedAdo";
const int kBarWidth = 205, kBarHeight = 75;
// Posted to itself: delete the writing window object whose window has gone.
const UINT kDeleteClosedWriting = WM_APP + 1;
// Posted to itself after UM_NOTIFY 0 or 1 (wParam the code, lParam the window named): any
// program can send those numbers, so what they announce is done only once that window has gone.
const UINT kWindowClosed = WM_APP + 2;
// The board's commands the bar sends on.
const UINT kBoardRerecognise = ID_BOARD_RERECOGNISE, kBoardShowSymbols = ID_BOARD_SHOW_SYMBOLS,
           kBoardAssociation = ID_BOARD_ASSOCIATION;
const char kTrayTip[] = "青笺墨客";
const char kHelpPage[] = "scrivlet.htm";

// Opens the help page with whatever the system opens .htm files with. A missing page or no
// program for it tells the user so.
void OpenHelp(HWND owner, const std::string& helpDir) {
  const std::string page = helpDir + "\\" + kHelpPage;
  SHELLEXECUTEINFOA run = {};
  run.cbSize = sizeof run;
  run.fMask = SEE_MASK_FLAG_NO_UI;
  run.hwnd = owner;
  run.lpVerb = "open";
  run.lpFile = page.c_str();
  run.lpDirectory = helpDir.c_str();
  run.nShow = SW_SHOWNORMAL;
  if (GetFileAttributesA(page.c_str()) == INVALID_FILE_ATTRIBUTES || !ShellExecuteExA(&run))
    MessageBoxA(owner, fw::LoadResString(IDS_NO_HELP, fw::ModuleInstance()).c_str(), kTrayTip,
                MB_OK | MB_ICONINFORMATION);
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    ShowProductVersion(dialog, IDC_ABOUT_VERSION, IDS_ABOUT_VERSION);
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}
}  // namespace

CMainBar::CMainBar(CAppSettings& settings, CInkStore& store, HICON icon)
    : CFlyBar(settings), m_store(store), m_icon(icon) {}

CMainBar::~CMainBar() {
  SetHook(TAP_HOOK_SET_KEYS, 0);
  if (m_inTray) TrayIcon(NIM_DELETE);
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

void CMainBar::Quit() {
  SetHook(TAP_HOOK_SET_ALL, 0);
  SaveBarPosition();
  PostQuitMessage(0);
}

void CMainBar::OpenWritingWindow() {
  SetHook(TAP_HOOK_SET_ALL, 0);
  // The window shows the number of boxes the user chose last (its system menu).
  if (m_writing && m_writing->GetSafeHwnd()) {
    ShowWindow(*m_writing, SW_SHOWNOACTIVATE);
    return;
  }
  m_writing.reset(new CFixWriteWnd(m_settings, m_store));
  if (m_writing->Create(m_board.get(), m_hWnd))
    ShowWindow(*m_writing, SW_SHOWNOACTIVATE);
  else
    m_writing.reset();
}

void CMainBar::ToggleSymbolBox() {
  // The board's own state is the flag: it can also be closed from the board.
  if (m_board->SymbolsShown())
    m_board->HideSymbols();
  else
    PostMessageA(*m_board, WM_COMMAND, kBoardShowSymbols, 0);
}

void CMainBar::RefreshPenButton() {
  for (int i = 0; i < ItemCount(); ++i)
    if (ItemType(i) == BAR_PEN_STATE) RefreshButton(i);
}

void CMainBar::SetPenState(int penState) {
  m_settings.penState = static_cast<uint8_t>(penState);
  // The button shows the state whichever way it changed.
  RefreshPenButton();
}

void CMainBar::ShowMainMenu(int index, POINT at) {
  HMENU menu = LoadMenuA(fw::ModuleInstance(), MAKEINTRESOURCEA(IDR_MAIN_MENU));
  if (!menu) return;
  // The choice arrives as WM_COMMAND and takes the board-first way of every command.
  if (HMENU popup = GetSubMenu(menu, index))
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
  DestroyMenu(menu);
  HandBackForeground();
}

bool CMainBar::TrayIcon(DWORD operation) {
  NOTIFYICONDATAA icon = {};
  icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
  icon.hWnd = m_hWnd;
  icon.uID = kTrayIconId;
  icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  icon.uCallbackMessage = UM_NOTIFY;
  icon.hIcon = LoadIconA(fw::ModuleInstance(), MAKEINTRESOURCEA(IDI_APP));
  lstrcpynA(icon.szTip, kTrayTip, sizeof icon.szTip);
  return Shell_NotifyIconA(operation, &icon) != FALSE;
}

void CMainBar::MinimiseToTray() {
  m_targetBeforeTray = TargetWindow();
  HideWordPopup();
  m_savedHookState = GetHookState(TAP_HOOK_SET_ALL);
  SetHook(TAP_HOOK_SET_ALL, 0);
  if (TrayIcon(NIM_ADD)) {
    ShowWindow(m_hWnd, SW_HIDE);
    m_inTray = true;
  } else {
    // No tray to come back from: an ordinary minimised window, restored as such.
    ShowWindow(m_hWnd, SW_MINIMIZE);
  }
}

void CMainBar::RestoreFromTray() {
  TrayIcon(NIM_DELETE);
  m_inTray = false;
  SetHook(TAP_HOOK_SET_ALL, m_savedHookState);
  ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  ShowWindow(*m_board, SW_SHOWNOACTIVATE);
  // The click went to the tray, which took the foreground: the user goes on writing into the
  // application he wrote into before.
  if (m_targetBeforeTray && IsWindow(m_targetBeforeTray)) SetForegroundWindow(m_targetBeforeTray);
}

void CMainBar::KeepOnScreen() {
  RECT r;
  GetWindowRect(m_hWnd, &r);
  const ScreenShift shift =
      scv::KeepOnScreen({r.left, r.top, r.right, r.bottom}, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN));
  if (shift.dx || shift.dy)
    SetWindowPos(m_hWnd, nullptr, r.left + shift.dx, r.top + shift.dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainBar::AddSystemMenuItems() {
  HMENU menu = GetSystemMenu(m_hWnd, FALSE);
  if (!menu) return;
  const struct {
    UINT id, text;
  } items[] = {{ID_SYSTEM_SETTINGS, IDS_MENU_SYSTEM_SETTINGS},
               {ID_SHOW_SPLASH, IDS_MENU_SHOW_SPLASH},
               {ID_EXIT, IDS_MENU_EXIT}};
  UINT at = 0;
  for (const auto& item : items)
    InsertMenuA(menu, at++, MF_BYPOSITION | MF_STRING, item.id,
                fw::LoadResString(item.text, fw::ModuleInstance()).c_str());
  InsertMenuA(menu, at, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
}

void CMainBar::ShowSystemMenu(POINT at) {
  HMENU menu = GetSystemMenu(m_hWnd, FALSE);
  if (!menu) return;
  const UINT id = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, m_hWnd, nullptr));
  HandBackForeground();
  if (id) SendMessageA(m_hWnd, WM_SYSCOMMAND, id, 0);
}

void CMainBar::ShowTrayMenu() {
  HMENU menu = LoadMenuA(fw::ModuleInstance(), MAKEINTRESOURCEA(IDR_TRAY_MENU));
  if (!menu) return;
  POINT at;
  GetCursorPos(&at);
  const UINT id = static_cast<UINT>(TrackPopupMenu(GetSubMenu(menu, 0),
                                                   TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                                   at.x, at.y, 0, m_hWnd, nullptr));
  DestroyMenu(menu);
  if (!id) {
    // The click went to the tray: the user goes on in the application he worked in.
    if (m_targetBeforeTray && IsWindow(m_targetBeforeTray)) SetForegroundWindow(m_targetBeforeTray);
    return;
  }
  // What the menu opens comes with the bar: the hooks and the windows are then as they were
  // before the tray, and every command works the way it does from the bar.
  if (id != ID_EXIT) RestoreFromTray();
  // The click made the tray the foreground; the application the user worked in before is the
  // one a dialog opened from here hands the foreground back to.
  if (m_targetBeforeTray && IsWindow(m_targetBeforeTray))
    toolwin::CPopupWnd::Family().targetWindow = toolwin::CPopupView::Family().targetWindow =
        m_targetBeforeTray;
  if (id != ID_TRAY_RESTORE) SendMessageA(m_hWnd, WM_COMMAND, id, 0);
}

void CMainBar::SwitchWritingWay() {
  if (m_settings.screenOrFix == 1) {
    m_fixedWriting = true;
    OpenWritingWindow();
    if (m_signature) m_savedHookState = 0;  // the writing window keeps them off
    return;
  }
  m_fixedWriting = false;
  if (m_writing && m_writing->GetSafeHwnd()) ShowWindow(*m_writing, SW_HIDE);
  if (m_signature)
    m_savedHookState = 1;  // on when the signature window closes
  else
    SetHook(TAP_HOOK_SET_ALL, 1);
}

void CMainBar::OnBarButton(int index) {
  toolwin::CHintBmpButton* button = Button(index);
  RECT r = {0, 0, 0, 0};
  switch (ItemType(index)) {
    case BAR_PARAM:
      if (button) GetWindowRect(*button, &r);
      ShowMainMenu(1, {r.left, r.top});
      break;
    case BAR_PEN_STATE:
      SetPenState(NextPenState(m_settings.penState));
      break;
    case BAR_THINK:
      PostMessageA(m_hWnd, WM_COMMAND, ID_ASSOC_WORDS, 0);
      break;
    case BAR_DELETE:
      TapKey(VK_BACK);
      break;
    case BAR_SYMBOLS:
      PostMessageA(m_hWnd, WM_COMMAND, ID_SYMBOL_BOX, 0);
      break;
    case BAR_RERECOGNISE:
      PostMessageA(*m_board, WM_COMMAND, kBoardRerecognise, 0);
      break;
    case BAR_MINIMIZE:
      MinimiseToTray();
      break;
    case BAR_KEYBOARD:
      GetWindowRect(m_hWnd, &r);
      ShowMainMenu(2, {r.left, r.top});
      break;
    case BAR_QUIT:
      PostQuitMessage(0);
      break;
    case BAR_HELP:
      OpenHelp(m_hWnd, m_settings.helpDir);
      break;
  }
}

bool CMainBar::OnCommand(UINT id) {
  switch (id) {
    case ID_SPLASH_ENDED:
      if (m_settings.screenOrFix == 1) {
        m_fixedWriting = true;
        if (m_writing) ShowWindow(*m_writing, SW_SHOWNOACTIVATE);
      } else {
        m_fixedWriting = false;
        SetHook(TAP_HOOK_SET_ALL, 1);
      }
      return true;
    case ID_EXIT:
      Quit();
      return true;
    case ID_WRITING_WAY_SET:
      SwitchWritingWay();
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
    case ID_PEN_SETTINGS:
      RunSettingsSheet(SettingsSheet::kPen, m_hWnd, m_settings);
      return true;
    case ID_SYSTEM_SETTINGS:
      RunSettingsSheet(SettingsSheet::kSystem, m_hWnd, m_settings);
      return true;
    case ID_LEARN:
      // The hooks are on unless the fixed writing window is up.
      RunLearnDialog(m_hWnd, m_settings, m_learningOpen,
                     [this] { return m_writing && IsWindowVisible(*m_writing); });
      return true;
    case ID_SHOW_SPLASH: {
      CSplashDlg splash;
      splash.SetNotifyWindow(m_hWnd);
      splash.Start();
      return true;
    }
    case ID_WRITE_WINDOW:
      OpenWritingWindow();
      return true;
    case ID_HELP_BROWSER:
    case ID_HELP_CONTENTS:
    case ID_HELP_USING:
      // One help page serves all three; it says how to use it too.
      OpenHelp(m_hWnd, m_settings.helpDir);
      return true;
    case ID_SYMBOL_BOX:
      ToggleSymbolBox();
      return true;
    case ID_SHOW_KEYBOARD_MENU: {
      RECT r;
      GetWindowRect(m_hWnd, &r);
      ShowMainMenu(2, {r.left, r.top});
      return true;
    }
    case ID_ASSOC_WORDS:
      PostMessageA(*m_board, WM_COMMAND, kBoardAssociation, 0);
      return true;
    case ID_ABOUT:
      DialogBoxParamA(fw::ModuleInstance(), MAKEINTRESOURCEA(IDD_ABOUT), m_hWnd, AboutProc, 0);
      HandBackForeground();
      return true;
    case ID_PEN_MOUSE:
      SetPenState(PEN_STATE_MOUSE);
      return true;
    case ID_PEN_PEN:
      SetPenState(PEN_STATE_PEN);
      return true;
    case ID_PEN_BOTH:
      SetPenState(PEN_STATE_BOTH);
      return true;
  }
  return false;
}

LRESULT CMainBar::OnHotKey(const COPYDATASTRUCT* data) {
  if (data->cbData < sizeof(TapKeyRecord) || !data->lpData) return 0;
  TapKeyRecord key;
  memcpy(&key, data->lpData, sizeof key);
  const HotKeyVerdict verdict =
      JudgeHotKey(m_settings.hotKeys, m_settings.hotKeyCount, key.vk, key.keyWord);
  if (verdict.record < 0) {
    // A key the user types into the application himself (our own keys carry no record): the
    // next character no longer follows the last one we sent.
    const bool press = !(key.keyWord >> 31 & 1);
    const bool modifier = key.vk == VK_SHIFT || key.vk == VK_CONTROL || key.vk == VK_MENU ||
                          (key.vk >= VK_LSHIFT && key.vk <= VK_RMENU);
    if (!verdict.consume && press && !modifier)
      PassRecognitionContext(std::string(), nullptr, m_settings.adjustByAssocState);
    return verdict.consume ? 1 : 0;
  }
  HotKeyState state = {m_settings.penState, m_settings.continueWrite};
  switch (ApplyHotKey(m_settings.hotKeys[verdict.record].command, state)) {
    case HOTKEY_SHOW_BOARD:
      if (!IsWindowVisible(*m_board)) ShowWindow(*m_board, SW_SHOWNOACTIVATE);
      break;
    case HOTKEY_TOGGLE_BAR:
      // The tray keeps the bar until its icon is clicked.
      if (!m_inTray) ShowWindow(m_hWnd, IsWindowVisible(m_hWnd) ? SW_HIDE : SW_SHOWNOACTIVATE);
      break;
    case HOTKEY_TOGGLE_BOARD:
      ShowWindow(*m_board, IsWindowVisible(*m_board) ? SW_HIDE : SW_SHOWNOACTIVATE);
      break;
    case HOTKEY_QUIT:
      Quit();
      break;
    case HOTKEY_NOTHING:
      break;
  }
  if (state.penState != m_settings.penState) SetPenState(state.penState);
  m_settings.continueWrite = static_cast<uint8_t>(state.continueWrite);
  return 1;
}

LRESULT CMainBar::OnCopyData(const COPYDATASTRUCT* data) {
  if (!data) return 0;
  switch (data->dwData) {
    case TAP_RECORD_KEY:
      return OnHotKey(data);
    case TAP_RECORD_MOUSE:
      // The writer reads only whole mouse records.
      return m_screen ? m_screen->OnCopyData(data) : 0;
  }
  return 0;
}

LRESULT CMainBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == m_taskbarCreated && m_taskbarCreated) {
    // The shell started again with an empty tray.
    if (m_inTray) TrayIcon(NIM_ADD);
    return 0;
  }
  switch (msg) {
    case WM_CREATE: {
      const LRESULT result = CFlyBar::WindowProc(msg, wParam, lParam);
      if (result == -1) return result;
      m_taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
      // The hot keys work in every way of writing, not only while screen writing hooks the mouse.
      SetHook(TAP_HOOK_SET_KEYS, 1);
      AddSystemMenuItems();
      MoveWindow(m_hWnd, m_settings.initX, m_settings.initY, kBarWidth, kBarHeight, FALSE);
      m_board.reset(new CBoardWindow(m_settings, m_store));
      m_board->Create(m_hWnd);  // places and sizes itself under the buttons
      m_writing.reset(new CFixWriteWnd(m_settings, m_store));
      m_writing->Create(m_board.get(), m_hWnd);
      m_screen.reset(new CScreenWriter(
          m_settings, m_store, m_hWnd,
          TheApp() && TheApp()->BackWnd() ? TheApp()->BackWnd()->GetSafeHwnd() : nullptr, [this] {
            if (m_board) ShowWindow(*m_board, SW_SHOWNOACTIVATE);
          }));
      return result;
    }
    case UM_NOTIFY:
      OnNotify(wParam, lParam);
      return 0;
    case kDeleteClosedWriting:
      m_closedWriting.reset();
      return 0;
    case kWindowClosed:
      if (!IsWindow(reinterpret_cast<HWND>(lParam)))
        OnWindowClosed(wParam, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_COMMAND:
      // The board has the first say on every command.
      if (m_board && m_board->OnCommand(wParam, lParam)) return 0;
      if (OnCommand(LOWORD(wParam))) return 0;
      break;
    case WM_SYSCOMMAND:
      if (wParam == ID_SHOW_SPLASH || wParam == ID_EXIT || wParam == ID_SYSTEM_SETTINGS) {
        SendMessageA(m_hWnd, WM_COMMAND, wParam, 0);
        return 0;
      }
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        PostQuitMessage(0);
        return 0;
      }
      if ((wParam & 0xFFF0) == SC_RESTORE) {
        if (m_inTray) {
          RestoreFromTray();
          return 0;
        }
        SetHook(TAP_HOOK_SET_ALL, m_savedHookState);
        ShowWindow(*m_board, SW_SHOWNOACTIVATE);
        if (m_writing && m_writing->GetSafeHwnd()) ShowWindow(*m_writing, SW_SHOWNOACTIVATE);
      }
      break;
    case WM_MOVE: {
      const LRESULT result = CFlyBar::WindowProc(msg, wParam, lParam);
      KeepOnScreen();
      return result;
    }
    case WM_CLOSE:
      // The exit step destroys the window in its order; closing saves the place and ends the loop.
      SaveBarPosition();
      PostQuitMessage(0);
      return 0;
    case WM_COPYDATA:
      // Records come only from the hook library of this process; anything else is no record.
      if (!TapRecordFromHook(wParam)) return 0;
      return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_RBUTTONUP:
      // The bar has no caption: a right click on its own area opens its system menu.
      ShowSystemMenu(toolwin::MessageScreenPoint());
      return 0;
    case WM_TIMER:
      // Screen writing's timers; the base's handling follows as for every timer.
      if (m_screen) m_screen->OnTimer(wParam);
      break;
  }
  return CFlyBar::WindowProc(msg, wParam, lParam);
}

void CMainBar::OnNotify(WPARAM code, LPARAM lParam) {
  switch (code) {
    case UMN_WRITE_WINDOW_CLOSED:
      // Sent from inside the window's destruction; looked at again once that has finished.
      if (m_writing && m_writing->GetSafeHwnd())
        PostMessageA(m_hWnd, kWindowClosed, code,
                     reinterpret_cast<LPARAM>(m_writing->GetSafeHwnd()));
      break;
    case UMN_FLYBAR_REFRESH:
      for (int i = 0; i < ItemCount(); ++i)
        if (ItemType(i) >= BAR_MINIMIZE) RefreshButton(i);
      break;
    case UMN_SIGNATURE_CLOSED:
      // Sent from inside the signature window's destruction (its object deletes itself after);
      // looked at again once that has finished.
      if (m_signature && m_signature->GetSafeHwnd()) {
        // Its object is gone by then: its handle is what the check compares.
        m_signatureWindow = m_signature->GetSafeHwnd();
        PostMessageA(m_hWnd, kWindowClosed, code, reinterpret_cast<LPARAM>(m_signatureWindow));
      }
      break;
    case UMN_SCREEN_CHAR:
      if (ScreenResultInDelivery(lParam) && m_board)
        m_board->Recognised(CopyCandidates(m_store.results[lParam]).text);
      break;
    case UMN_BOX_CHAR:
      // The worker's own result, valid for this call; any other number is no result of ours.
      if (BoxResultInDelivery(lParam) && m_board)
        m_board->Recognised(CopyCandidates(reinterpret_cast<const BoxResult*>(lParam)->text).text);
      break;
    case UMN_TRAY:
      if (lParam == WM_LBUTTONDOWN && m_inTray) RestoreFromTray();
      if (lParam == WM_RBUTTONUP && m_inTray) ShowTrayMenu();
      break;
    case UMN_LIBRARY_CHAR: {
      // A character from a library of ours, carried in lParam itself; only a well-formed text
      // is taken.
      char text[3];
      if (LibraryCharText(lParam, text) && m_board) m_board->AddText(std::string(text, 2));
      break;
    }
  }
}

void CMainBar::OnWindowClosed(WPARAM code, HWND window) {
  switch (code) {
    case UMN_WRITE_WINDOW_CLOSED:
      // The window has gone; so does its object.
      if (!m_writing || m_writing->GetSafeHwnd()) return;
      m_closedWriting = std::move(m_writing);
      m_closedWriting.reset();
      if (!m_learningOpen) SetHook(TAP_HOOK_SET_ALL, 1);
      break;
    case UMN_SIGNATURE_CLOSED:
      if (!m_signature || !window || window != m_signatureWindow) return;
      m_signature = nullptr;
      m_signatureWindow = nullptr;
      if (m_savedHookState) SetHook(TAP_HOOK_SET_ALL, 1);
      if (m_board) ShowWindow(*m_board, SW_SHOWNOACTIVATE);
      if (m_writing && IsWindow(*m_writing) && m_board)
        SendMessageA(*m_board, WM_COMMAND, ID_BOARD_SIGNATURE_GONE,
                     LOWORD(reinterpret_cast<UINT_PTR>(m_hWnd)));
      break;
  }
}

}  // namespace scv
