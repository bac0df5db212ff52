#include "main_form.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <tuple>

namespace tvx {

const char kFormCaption[] = "青笺墨客驱动程序 V1.4";
const char kApplicationTitle[] = "Tavrolix U-Driver";

namespace {

constexpr int kClientWidth = 347;
constexpr int kClientHeight = 96;
constexpr UINT kPenPeriodMs = 11;
constexpr UINT kPenResolutionMs = 10;
const char kTrayHint[] = "青笺墨客";
const char kInfoProgram[] = "tvxinfo.exe";
const char kFormClass[] = "TavrolixMainForm";

std::string WindowText(HWND hwnd) {
  const int n = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(hwnd, &text[0], n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

}  // namespace

TMainForm::TMainForm(SettingsStore& store) : m_store(store) {}

TMainForm::~TMainForm() {
  ShutDown();
  if (m_menu) DestroyMenu(m_menu);
}

bool TMainForm::Create(HWND applicationWindow) {
  m_appWindow = applicationWindow;
  static const HICON icon = MakePenIcon(0, 32);
  fw::CWnd::RegisterClass(kFormClass, 0, LoadCursor(nullptr, IDC_ARROW),
                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), icon);
  const char* cls = kFormClass;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  RECT r{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  if (!CreateEx(exStyle, cls, kFormCaption, style, x, y, w, h, applicationWindow, nullptr))
    return false;
  BuildControls();
  StartUp();
  return true;
}

void TMainForm::Show() {
  if (m_hWnd && !m_closed) ShowWindow(m_hWnd, SW_SHOWNORMAL);
}

void TMainForm::BuildControls() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&icc);
  HDC screen = GetDC(nullptr);
  const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  m_font.Reset(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, "MS Sans Serif"));
  HINSTANCE inst = GetModuleHandleA(nullptr);
  auto child = [&](const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
                   int id) {
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | style, x, y, w, h, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), FALSE);
    return c;
  };
  m_status =
      child("STATIC", "正在查找手写板...", WS_VISIBLE | SS_NOPREFIX, 15, 28, 320, 16, kIdStatus);
  m_yCaption = child("STATIC", "", SS_NOPREFIX, 183, 28, 57, 16, kIdYCaption);
  // Until the dialog fills them the fields hold 0, which "OK" on the status display leaves
  // without effect.
  m_workAreaX =
      child("EDIT", "0", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 72, 24, 73, 21, kIdWorkAreaX);
  m_workAreaY =
      child("EDIT", "0", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 240, 24, 73, 21, kIdWorkAreaY);
  UDACCEL step{0, 50};
  for (auto [spin, edit, id] : {std::tuple{&m_workAreaXSpin, m_workAreaX, kIdWorkAreaXSpin},
                                std::tuple{&m_workAreaYSpin, m_workAreaY, kIdWorkAreaYSpin}}) {
    *spin =
        child(UPDOWN_CLASSA, "", UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
              0, 0, 0, 0, id);
    SendMessageA(*spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageA(*spin, UDM_SETRANGE32, 50, 2950);
    SendMessageA(*spin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
  }
  child("BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 195, 56, 81, 25, kIdOk);
  m_cancelButton = child("BUTTON", "Cancel", WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON,
                         67, 56, 81, 25, kIdCancel);

  m_menu = CreatePopupMenu();
  AppendMenuA(m_menu, MF_STRING, kCmdRightButton, "右键有效(&K)");
  AppendMenuA(m_menu, MF_STRING, kCmdRemoveTremble, "消除抖动(&R)");
  AppendMenuA(m_menu, MF_STRING, kCmdSetup, "设置(&S)");
  AppendMenuA(m_menu, MF_STRING, kCmdAbout, "版本信息(&A)");
  AppendMenuA(m_menu, MF_STRING, kCmdClose, "结束程序(&C)");

  m_tray = std::make_unique<TrayIcon>(m_hWnd, kTrayPress, kTrayAnimation);
  m_tray->SetHint(kTrayHint);
  m_tray->SetIcons({MakePenIcon(0, 16), MakePenIcon(1, 16)});
}

void TMainForm::SetStatus(const std::string& text) {
  m_statusText = text;
  SetWindowTextA(m_status, text.c_str());
}

void TMainForm::UpdateMenuChecks() {
  CheckMenuItem(m_menu, kCmdRightButton, MF_BYCOMMAND | (m_switches.rightButton ? MF_CHECKED : 0));
  CheckMenuItem(m_menu, kCmdRemoveTremble,
                MF_BYCOMMAND | (m_switches.removeTremble ? MF_CHECKED : 0));
}

bool TMainForm::ListPorts(std::vector<std::string>& names, std::string& error) {
  return EnumPortNames(names, error);
}

void TMainForm::StartUp() {
  m_path.Reset();
  m_countdown = 5;
  m_penTimer = 0;
  m_settings = LoadTabletSettings(m_store);
  m_switches.removeTremble = m_settings.noTremble;
  m_switches.rightButton = false;
  UpdateMenuChecks();
  // No taskbar button for the program.
  if (m_appWindow) SetWindowLongA(m_appWindow, GWL_EXSTYLE, WS_EX_TOOLWINDOW);

  std::vector<std::string> reported;
  std::string error;
  if (!ListPorts(reported, error)) {
    Show();
    MessageBoxA(m_hWnd, error.c_str(), kApplicationTitle, MB_OK | MB_ICONSTOP);
    return;
  }
  const DetectionResult found = FindTablet(TabletPortNames(reported), m_port);
  SetStatus(found.label);
  if (found.found) {
    MessageBeep(0);
    m_tray->SetActive(true);
  }
  StartPenPolling();
}

void TMainForm::StartPenPolling() {
  if (m_port.Connected()) {
    SetTimer(m_hWnd, kCountdownTimer, 250, nullptr);
    m_penTimer = timeSetEvent(kPenPeriodMs, kPenResolutionMs, PenTimerTick,
                              reinterpret_cast<DWORD_PTR>(this),
                              TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
    if (!SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL)) MessageBeep(0);
  } else {
    SetTimer(m_hWnd, kCountdownTimer, 500, nullptr);
  }
  m_countdownRunning = true;
}

void CALLBACK TMainForm::PenTimerTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* self = reinterpret_cast<TMainForm*>(user);
  if (self->m_inTick.exchange(true)) return;  // a late tick never overlaps the previous one
  if (self->m_penTimer != 0) {
    const int n = self->m_port.ReadWaiting(self->m_rxBuffer);
    if (n > 0) self->m_path.ReceiveData(self->m_rxBuffer, static_cast<size_t>(n));
    const TickEvents events = self->m_path.HandlePenTick(GetTickCount());
    for (int i = 0; i < events.count; ++i) {
      const MouseEvent& e = events.events[i];
      mouse_event(e.flags, static_cast<DWORD>(e.x), static_cast<DWORD>(e.y), kEventData,
                  kEventExtraInfo);
    }
  }
  self->m_inTick = false;
}

void TMainForm::CountdownTick() {
  SetStatus(m_statusText + CountdownSuffix(m_countdown));
  if (--m_countdown > 0) return;
  KillTimer(m_hWnd, kCountdownTimer);
  m_countdownRunning = false;
  ShowWindow(m_hWnd, SW_HIDE);
  if (!m_port.Connected()) PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
}

void TMainForm::ShowTrayMenu(POINT pt) {
  // The menu closes when the user clicks elsewhere only if our window is in the foreground.
  SetForegroundWindow(m_hWnd);
  TrackPopupMenu(m_menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
  PostMessageA(m_hWnd, WM_NULL, 0, 0);
}

void TMainForm::ShowWorkAreaDialog() {
  SetWindowPos(m_status, nullptr, 0, 0, 57, 16, SWP_NOMOVE | SWP_NOZORDER);
  SetStatus("X =   0 到 ");
  SetWindowTextA(m_yCaption, "Y =   0 到 ");
  SetWindowTextA(m_workAreaX, std::to_string(m_settings.setpointx).c_str());
  SetWindowTextA(m_workAreaY, std::to_string(WorkAreaYShown(m_settings)).c_str());
  for (HWND w : {m_workAreaX, m_workAreaY, m_workAreaXSpin, m_workAreaYSpin, m_yCaption})
    ShowWindow(w, SW_SHOW);
  EnableWindow(m_cancelButton, TRUE);
  SetWindowTextA(m_hWnd, "设置有效工作区域...");
  ShowWindow(m_hWnd, SW_SHOWNORMAL);
  SetForegroundWindow(m_hWnd);
  SetFocus(m_workAreaX);
}

void TMainForm::AcceptWorkArea() {
  if (const std::optional<std::string> error =
          ApplyWorkArea(WindowText(m_workAreaX), WindowText(m_workAreaY), m_settings)) {
    MessageBoxA(m_hWnd, error->c_str(), kApplicationTitle, MB_OK | MB_ICONSTOP);
    return;
  }
  ShowWindow(m_hWnd, SW_HIDE);
  if (!m_port.Connected()) PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
}

void TMainForm::CancelWorkArea() {
  ShowWindow(m_hWnd, SW_HIDE);
}

void TMainForm::ToggleRightButton() {
  m_switches.rightButton = !m_switches.rightButton;
  UpdateMenuChecks();
}

void TMainForm::ToggleRemoveTremble() {
  MessageBeep(0);
  m_switches.removeTremble = !m_switches.removeTremble;
  m_settings.noTremble = m_switches.removeTremble;
  UpdateMenuChecks();
}

void TMainForm::ShowVersionInfo() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string dir = StarterDirectory(path);
  ShellExecuteA(nullptr, "Open", kInfoProgram, "", dir.c_str(), SW_SHOWNORMAL);
}

void TMainForm::RequestClose() {
  PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
}

void TMainForm::SaveOnClose() {
  if (m_closed) return;
  m_closed = true;
  SaveTabletSettings(m_settings, m_store);
}

void TMainForm::ShutDown() {
  if (m_penTimer) {
    timeKillEvent(m_penTimer);
    m_penTimer = 0;
    // The timer is killed synchronously; a tick that was already running finishes before the
    // port and the path go away.
    for (int i = 0; i < 1000 && m_inTick; ++i) Sleep(1);
  }
  if (m_tray) m_tray->SetActive(false);
  if (m_countdownRunning && m_hWnd) KillTimer(m_hWnd, kCountdownTimer);
  m_countdownRunning = false;
  m_port.Disconnect();
}

LRESULT TMainForm::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (m_tray && m_tray->HandleMessage(msg, wParam, lParam)) return 0;
  switch (msg) {
    case WM_TIMER:
      if (wParam == kCountdownTimer) CountdownTick();
      return 0;
    case kTrayPress:
      ShowTrayMenu(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCmdRightButton:
          ToggleRightButton();
          return 0;
        case kCmdRemoveTremble:
          ToggleRemoveTremble();
          return 0;
        case kCmdSetup:
          ShowWorkAreaDialog();
          return 0;
        case kCmdAbout:
          ShowVersionInfo();
          return 0;
        case kCmdClose:
          RequestClose();
          return 0;
        case kIdOk:
          if (HIWORD(wParam) == BN_CLICKED) AcceptWorkArea();
          return 0;
        case kIdCancel:
          if (HIWORD(wParam) == BN_CLICKED && IsWindowEnabled(m_cancelButton)) CancelWorkArea();
          return 0;
      }
      break;
    case WM_CTLCOLORSTATIC: {
      HWND ctl = reinterpret_cast<HWND>(lParam);
      if (ctl == m_status || ctl == m_yCaption) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    }
    case WM_PAINT: {
      fw::PaintDC dc(m_hWnd);
      RECT r;
      GetClientRect(m_hWnd, &r);
      DrawEdge(dc, &r, BDR_RAISEDINNER | BDR_SUNKENOUTER, BF_RECT);
      return 0;
    }
    case WM_CLOSE:
      SaveOnClose();
      DestroyWindow();
      return 0;
    case WM_DESTROY:
      ShutDown();
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace tvx
