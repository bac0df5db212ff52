#include "bar/main_bar.h"

#include <shellapi.h>

#include <string>

#include "app/back_wnd.h"
#include "app/product_version.h"
#include "app/scrivlet_app.h"
#include "app_settings.h"
#include "bar/bar_rules.h"
#include "learn_dlg.h"
#include "screen/screen_writer.h"
#include "settings_pages.h"
#include "fw_rect.h"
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
#include "screen/sign_wnd.h"
#include "writing_target_guard.h"

namespace scv {

namespace {
const char kMainBarClass[] = "ZaveDedAdo";
const int kBarWidth = 205, kBarHeight = 75;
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

// Whether the full hook set is on, whoever switched it.
bool AllHooksOn() {
  return GetHookState(TAP_HOOK_SET_ALL) != 0;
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

// The members go after this, in their order; the bar's window goes with the base.
CMainBar::~CMainBar() {
  On(ModeEvent::kLeaving);
  m_left = true;
}

bool CMainBar::Create() {
  const char* cls = RegisterNamedClass(
      0, LoadCursor(nullptr, IDC_SIZEALL),
      toolwin::ClassBrush(static_cast<COLORREF>(m_settings.barColor)), m_icon, kMainBarClass);
  return CreateEx(WS_EX_TOPMOST, cls, "Scrivlet",
                  WS_POPUP | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr, nullptr);
}

void CMainBar::On(ModeEvent::Kind kind, bool fact) {
  Carry(m_mode.Handle({kind, fact}));
}

void CMainBar::Carry(const ModeActions& actions) {
  auto writing = [this] { return m_writing && m_writing->GetSafeHwnd(); };
  for (const ModeAction& action : actions) {
    const int value = action.value;
    switch (action.kind) {
      // clang-format off
      case ModeAction::kKeyHooks:        SetHook(TAP_HOOK_SET_KEYS, value); break;
      case ModeAction::kAllHooks:        SetHook(TAP_HOOK_SET_ALL, value); break;
      case ModeAction::kShowWriting:     if (writing()) ShowWindow(*m_writing, SW_SHOWNOACTIVATE); break;
      case ModeAction::kOpenWriting:     OpenWritingWindow(); break;
      case ModeAction::kHideWriting:     if (writing()) ShowWindow(*m_writing, SW_HIDE); break;
      case ModeAction::kDropWriting:     m_writing.reset(); break;
      case ModeAction::kOpenSignature:   OpenSignature(); break;
      case ModeAction::kCloseSignature:  if (m_signature) m_signature->DestroyWindow(); break;
      case ModeAction::kRedockWriting:   RedockWriting(); break;
      case ModeAction::kShowBoard:       if (m_board) ShowWindow(*m_board, SW_SHOWNOACTIVATE); break;
      case ModeAction::kHideWordPopup:   HideWordPopup(); break;
      case ModeAction::kRememberTarget:  m_targetBeforeTray = TargetWindow(); break;
      case ModeAction::kRefocusTarget:   RefocusTarget(); break;
      case ModeAction::kAddTrayIcon:     AddTrayIcon(value != 0); break;
      case ModeAction::kRemoveTrayIcon:  TrayIcon(NIM_DELETE); break;
      case ModeAction::kHideBar:         ShowWindow(m_hWnd, SW_HIDE); break;
      case ModeAction::kMinimiseBar:     ShowWindow(m_hWnd, SW_MINIMIZE); break;
      case ModeAction::kShowBar:         ShowWindow(m_hWnd, SW_SHOWNOACTIVATE); break;
      case ModeAction::kSaveBarPosition: SaveBarPosition(); break;
      case ModeAction::kQuit:            PostQuitMessage(value); break;
        // clang-format on
    }
  }
}

void CMainBar::AddTrayIcon(bool report) {
  const bool added = TrayIcon(NIM_ADD);
  if (report) On(ModeEvent::kTrayIconAdded, added);
}

void CMainBar::RedockWriting() {
  if (m_board)
    SendMessageA(*m_board, WM_COMMAND, ID_BOARD_SIGNATURE_GONE,
                 LOWORD(reinterpret_cast<UINT_PTR>(m_hWnd)));
}

void CMainBar::OnCreated() {
  CFlyBar::OnCreated();
  m_taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  On(ModeEvent::kCreated);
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
}

void CMainBar::OpenWritingWindow() {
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

void CMainBar::OpenSignature() {
  m_signature = new CSignatureWnd(m_settings, m_hWnd);
  const bool opened = m_signature->Create(m_icon);
  if (!opened) {
    delete m_signature;
    m_signature = nullptr;
  }
  On(ModeEvent::kSignatureOpened, opened);
}

bool CMainBar::WritingShown() const {
  return m_writing && IsWindowVisible(*m_writing);
}

void CMainBar::RunLearning() {
  // The hooks are on unless the fixed writing window is up.
  On(ModeEvent::kLearnOpening, WritingShown());
  {
    WritingTargetGuard keepTarget;
    CLearnDlg dialog(m_settings);
    dialog.DoModal(m_hWnd);
  }
  On(ModeEvent::kLearnClosed, WritingShown());
}

void CMainBar::RunAbout() {
  DialogBoxParamA(fw::ModuleInstance(), MAKEINTRESOURCEA(IDD_ABOUT), m_hWnd, AboutProc, 0);
  HandBackForeground();
}

void CMainBar::RunSplash() {
  CSplashDlg splash;
  splash.SetNotifyWindow(m_hWnd);
  splash.Start();
}

void CMainBar::ToggleSymbolBox() {
  // The board's own state is the flag: it can also be closed from the board.
  if (m_board->SymbolsShown())
    m_board->HideSymbols();
  else
    PostMessageA(*m_board, WM_COMMAND, ID_BOARD_SHOW_SYMBOLS, 0);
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

void CMainBar::ShowKeyboardMenu() {
  RECT r;
  GetWindowRect(m_hWnd, &r);
  ShowMainMenu(2, {r.left, r.top});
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

void CMainBar::RefocusTarget() {
  if (m_targetBeforeTray && IsWindow(m_targetBeforeTray)) SetForegroundWindow(m_targetBeforeTray);
}

void CMainBar::KeepOnScreen() {
  RECT r;
  GetWindowRect(m_hWnd, &r);
  const ScreenShift shift = scv::KeepOnScreen(fw::FromRECT(r), GetSystemMetrics(SM_CXSCREEN),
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
    RefocusTarget();
    return;
  }
  // What the menu opens comes with the bar: the hooks and the windows are then as they were
  // before the tray, and every command works the way it does from the bar.
  if (id != ID_EXIT) On(ModeEvent::kTrayRestore);
  // The click made the tray the foreground; the application the user worked in before is the
  // one a dialog opened from here hands the foreground back to.
  if (m_targetBeforeTray && IsWindow(m_targetBeforeTray))
    toolwin::CPopupWnd::Family().targetWindow = toolwin::CPopupView::Family().targetWindow =
        m_targetBeforeTray;
  if (id != ID_TRAY_RESTORE) SendMessageA(m_hWnd, WM_COMMAND, id, 0);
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
      PostMessageA(*m_board, WM_COMMAND, ID_BOARD_RERECOGNISE, 0);
      break;
    case BAR_MINIMIZE:
      On(ModeEvent::kMinimise, AllHooksOn());
      break;
    case BAR_KEYBOARD:
      ShowKeyboardMenu();
      break;
    case BAR_QUIT:
      On(ModeEvent::kQuitButton);
      break;
    case BAR_HELP:
      OpenHelp(m_hWnd, m_settings.helpDir);
      break;
  }
}

bool CMainBar::OnCommand(UINT id) {
  const bool fixedWay = m_settings.screenOrFix == 1;
  switch (id) {
    // clang-format off
    case ID_SPLASH_ENDED:       On(ModeEvent::kSplashEnded, fixedWay); return true;
    case ID_WRITING_WAY_SET:    On(ModeEvent::kWritingWaySet, fixedWay); return true;
    case ID_WRITE_WINDOW:       On(ModeEvent::kOpenWriting); return true;
    case ID_SIGNATURE:          On(ModeEvent::kSignatureWanted, AllHooksOn()); return true;
    case ID_EXIT:               On(ModeEvent::kExitCommand); return true;
    case ID_EXIT_CODE_1:        On(ModeEvent::kExitCode1); return true;
    case ID_LEARN:              RunLearning(); return true;
    case ID_PEN_SETTINGS:       RunSettingsSheet(SettingsSheet::kPen, m_hWnd, m_settings); return true;
    case ID_SYSTEM_SETTINGS:    RunSettingsSheet(SettingsSheet::kSystem, m_hWnd, m_settings); return true;
    case ID_SHOW_SPLASH:        RunSplash(); return true;
    case ID_ABOUT:              RunAbout(); return true;
    // One help page serves all three; it says how to use it too.
    case ID_HELP_BROWSER:
    case ID_HELP_CONTENTS:
    case ID_HELP_USING:         OpenHelp(m_hWnd, m_settings.helpDir); return true;
    case ID_SYMBOL_BOX:         ToggleSymbolBox(); return true;
    case ID_SHOW_KEYBOARD_MENU: ShowKeyboardMenu(); return true;
    case ID_ASSOC_WORDS:        PostMessageA(*m_board, WM_COMMAND, ID_BOARD_ASSOCIATION, 0); return true;
    case ID_PEN_MOUSE:          SetPenState(PEN_STATE_MOUSE); return true;
    case ID_PEN_PEN:            SetPenState(PEN_STATE_PEN); return true;
    case ID_PEN_BOTH:           SetPenState(PEN_STATE_BOTH); return true;
      // clang-format on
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
      if (!InTray()) ShowWindow(m_hWnd, IsWindowVisible(m_hWnd) ? SW_HIDE : SW_SHOWNOACTIVATE);
      break;
    case HOTKEY_TOGGLE_BOARD:
      ShowWindow(*m_board, IsWindowVisible(*m_board) ? SW_HIDE : SW_SHOWNOACTIVATE);
      break;
    case HOTKEY_QUIT:
      On(ModeEvent::kExitCommand);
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

LRESULT CMainBar::OnSysCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == ID_SHOW_SPLASH || wParam == ID_EXIT || wParam == ID_SYSTEM_SETTINGS) {
    SendMessageA(m_hWnd, WM_COMMAND, wParam, 0);
    return 0;
  }
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      On(ModeEvent::kSysClose);
      return 0;
    case SC_RESTORE:
      if (InTray()) {
        On(ModeEvent::kTrayRestore);
        return 0;
      }
      On(ModeEvent::kSysRestore);
      break;
  }
  return CFlyBar::WindowProc(WM_SYSCOMMAND, wParam, lParam);
}

LRESULT CMainBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // What the bar's own windows send while they go finds only the base's handling.
  if (m_left) return CFlyBar::WindowProc(msg, wParam, lParam);
  if (msg == m_taskbarCreated && m_taskbarCreated) {
    // The shell started again with an empty tray.
    On(ModeEvent::kTaskbarCreated);
    return 0;
  }
  switch (msg) {
    case UM_NOTIFY:
      OnNotify(wParam, lParam);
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
      return OnSysCommand(wParam, lParam);
    case WM_MOVE: {
      const LRESULT result = CFlyBar::WindowProc(msg, wParam, lParam);
      KeepOnScreen();
      return result;
    }
    case WM_CLOSE:
      On(ModeEvent::kCloseRequest);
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
      OnSignatureClosing(reinterpret_cast<HWND>(lParam));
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
      if (lParam == WM_LBUTTONDOWN) On(ModeEvent::kTrayRestore);
      if (lParam == WM_RBUTTONUP && InTray()) ShowTrayMenu();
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

void CMainBar::OnSignatureClosing(HWND window) {
  // Sent from inside the signature window's destruction (its object deletes itself after);
  // looked at again once that has finished.
  if (!m_signature || !m_signature->GetSafeHwnd()) return;
  // Its object is gone by then: its handle is what the check compares.
  m_signatureWindow = m_signature->GetSafeHwnd();
  PostMessageA(m_hWnd, kWindowClosed, UMN_SIGNATURE_CLOSED,
               reinterpret_cast<LPARAM>(m_signatureWindow));
  // The window names itself, and a window in its destruction is hidden already: the records
  // stop at once. Anyone else's "it has closed" waits for the check.
  if (window == m_signatureWindow && !IsWindowVisible(window)) On(ModeEvent::kSignatureClosing);
}

void CMainBar::OnWindowClosed(WPARAM code, HWND window) {
  switch (code) {
    case UMN_WRITE_WINDOW_CLOSED:
      // The window has gone; so does its object.
      if (m_writing && !m_writing->GetSafeHwnd()) On(ModeEvent::kWritingClosed);
      break;
    case UMN_SIGNATURE_CLOSED:
      if (!m_signature || !window || window != m_signatureWindow) return;
      m_signature = nullptr;
      m_signatureWindow = nullptr;
      On(ModeEvent::kSignatureClosed, m_writing && IsWindow(*m_writing) && m_board);
      break;
  }
}

}  // namespace scv
