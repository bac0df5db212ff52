/*
 * Builds the driver's dialog and tray icon, finds the tablet and turns its bytes into mouse
 * events. Create makes the controls first, as FormCreate fills the label and the menu marks;
 * FormCreate then loads the settings, searches the ports and starts the timers. The window timer
 * counts down and hides the form, or closes the program when no port is open; the multimedia timer
 * runs the pen outside the message loop, sharing port_, path_ and penTimer_ with the form. Closing
 * saves the settings, then destroying the window stops both timers before the port is closed.
 */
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

TMainForm::TMainForm(SettingsStore& store) : store_(store) {}

TMainForm::~TMainForm() {
  // Usually a second call after the one from WM_DESTROY; the cleared timer id and flag make it
  // harmless.
  FormDestroy();
  if (menu_) DestroyMenu(menu_);
}

bool TMainForm::Create(HWND applicationWindow) {
  appWindow_ = applicationWindow;
  static const HICON icon = MakePenIcon(0, 32);
  fw::CWnd::RegisterClass(kFormClass, 0, LoadCursor(nullptr, IDC_ARROW),
                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), icon);
  const char* cls = kFormClass;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  // The constants are client sizes; the frame and caption are added so that the controls, placed
  // in client pixels, fit.
  RECT r{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  if (!CreateEx(exStyle, cls, kFormCaption, style, x, y, w, h, applicationWindow, nullptr))
    return false;
  BuildControls();
  FormCreate();
  return true;
}

void TMainForm::Show() {
  if (m_hWnd && !closed_) ShowWindow(m_hWnd, SW_SHOWNORMAL);
}

void TMainForm::BuildControls() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&icc);
  HDC screen = GetDC(nullptr);
  // Eight points in pixels: at 96 dpi MulDiv(8, 96, 72) is 11. The minus sign asks for the
  // character height rather than the cell height.
  const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  font_.Reset(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, "MS Sans Serif"));
  HINSTANCE inst = GetModuleHandleA(nullptr);
  auto child = [&](const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
                   int id) {
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | style, x, y, w, h, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    return c;
  };
  label1Wnd_ =
      child("STATIC", "正在查找手写板...", WS_VISIBLE | SS_NOPREFIX, 15, 28, 320, 16, kIdLabel1);
  label2Wnd_ = child("STATIC", "", SS_NOPREFIX, 183, 28, 57, 16, kIdLabel2);
  // Until the dialog fills them the fields hold 0, which "OK" on the status display leaves
  // without effect.
  edit1_ = child("EDIT", "0", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 72, 24, 73, 21, kIdEdit1);
  edit2_ = child("EDIT", "0", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 240, 24, 73, 21, kIdEdit2);
  // Each step is 50 from the first moment on, with no faster stage for a held arrow.
  UDACCEL step{0, 50};
  for (auto [spin, edit, id] :
       {std::tuple{&spin1_, edit1_, kIdSpin1}, std::tuple{&spin2_, edit2_, kIdSpin2}}) {
    *spin =
        child(UPDOWN_CLASSA, "", UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
              0, 0, 0, 0, id);
    // The spin places itself at the right edge of its edit here, which is why it was made without
    // a size.
    SendMessageA(*spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageA(*spin, UDM_SETRANGE32, 50, 2950);
    SendMessageA(*spin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
  }
  okButton_ =
      child("BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 195, 56, 81, 25, kIdOk);
  // Disabled until Setup2Click: during the search there are no entries to give up.
  cancelButton_ = child("BUTTON", "Cancel", WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON,
                        67, 56, 81, 25, kIdCancel);

  menu_ = CreatePopupMenu();
  AppendMenuA(menu_, MF_STRING, kCmdRKey, "右键有效(&K)");
  AppendMenuA(menu_, MF_STRING, kCmdRTremble, "消除抖动(&R)");
  AppendMenuA(menu_, MF_STRING, kCmdSetup, "设置(&S)");
  AppendMenuA(menu_, MF_STRING, kCmdAbout, "版本信息(&A)");
  AppendMenuA(menu_, MF_STRING, kCmdClose, "结束程序(&C)");

  tray_ = std::make_unique<TrayIcon>(m_hWnd, kTrayPress, kTrayAnimation);
  tray_->SetHint(kTrayHint);
  tray_->SetIcons({MakePenIcon(0, 16), MakePenIcon(1, 16)});
}

void TMainForm::SetLabel1(const std::string& text) {
  label1_ = text;
  SetWindowTextA(label1Wnd_, text.c_str());
}

void TMainForm::UpdateMenuChecks() {
  CheckMenuItem(menu_, kCmdRKey, MF_BYCOMMAND | (switches_.rightButton ? MF_CHECKED : 0));
  CheckMenuItem(menu_, kCmdRTremble, MF_BYCOMMAND | (switches_.removeTremble ? MF_CHECKED : 0));
}

bool TMainForm::ListPorts(std::vector<std::string>& names, std::string& error) {
  return EnumPortNames(names, error);
}

void TMainForm::FormCreate() {
  path_.Reset();
  // Counts window timer ticks: five at 250 ms keep the result up for 1.25 s with an open port,
  // five at 500 ms for 2.5 s without.
  countdown_ = 5;
  penTimer_ = 0;
  settings_ = LoadTabletSettings(store_);
  switches_.removeTremble = settings_.noTremble;
  // Not taken from the stored settings: the right button starts off on each run.
  switches_.rightButton = false;
  UpdateMenuChecks();
  // No taskbar button for the program.
  if (appWindow_) SetWindowLongA(appWindow_, GWL_EXSTYLE, WS_EX_TOOLWINDOW);

  std::vector<std::string> reported;
  std::string error;
  if (!ListPorts(reported, error)) {
    Show();
    MessageBoxA(m_hWnd, error.c_str(), kApplicationTitle, MB_OK | MB_ICONSTOP);
    return;
  }
  const DetectionResult found = FindTablet(TabletPortNames(reported), port_);
  SetLabel1(found.label);
  if (found.found) {
    MessageBeep(0);
    tray_->SetActive(true);
  }
  StartPenPolling();
}

void TMainForm::StartPenPolling() {
  if (port_.Connected()) {
    SetTimer(m_hWnd, kTimer1, 250, nullptr);
    // A tick that comes before the id is stored finds penTimer_ 0 and does nothing. Synchronous
    // killing lets FormDestroy rely on no new callback after timeKillEvent.
    penTimer_ = timeSetEvent(kPenPeriodMs, kPenResolutionMs, PenTimerTick,
                             reinterpret_cast<DWORD_PTR>(this),
                             TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
    if (!SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL)) MessageBeep(0);
  } else {
    SetTimer(m_hWnd, kTimer1, 500, nullptr);
  }
  timer1Enabled_ = true;
}

void CALLBACK TMainForm::PenTimerTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* self = reinterpret_cast<TMainForm*>(user);
  if (self->inTick_.exchange(true)) return;  // a late tick never overlaps the previous one
  // Tested inside the guard: FormDestroy clears the id and then waits for inTick_, so a tick that
  // starts late leaves the port alone.
  if (self->penTimer_ != 0) {
    const int n = self->port_.ReadWaiting(self->rxBuffer_);
    if (n > 0) self->path_.ReceiveData(self->rxBuffer_, static_cast<size_t>(n));
    const TickEvents events = self->path_.HandlePenTick(GetTickCount());
    for (int i = 0; i < events.count; ++i) {
      const MouseEvent& e = events.events[i];
      mouse_event(e.flags, static_cast<DWORD>(e.x), static_cast<DWORD>(e.y), kEventData,
                  kEventExtraInfo);
    }
  }
  // Cleared last, since FormDestroy takes it as leave to close the port.
  self->inTick_ = false;
}

void TMainForm::Timer1Timer() {
  // SetLabel1 keeps the lengthened text, so each tick adds its suffix behind the earlier ones.
  SetLabel1(label1_ + CountdownSuffix(countdown_));
  if (--countdown_ > 0) return;
  KillTimer(m_hWnd, kTimer1);
  timer1Enabled_ = false;
  ShowWindow(m_hWnd, SW_HIDE);
  if (!port_.Connected()) PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
}

void TMainForm::TIcon1MouseDown(POINT pt) {
  // The menu closes when the user clicks elsewhere only if our window is in the foreground.
  SetForegroundWindow(m_hWnd);
  TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
  // A known need of tray menus: the empty message makes the window's queue turn over, without
  // which the next menu may vanish at once.
  PostMessageA(m_hWnd, WM_NULL, 0, 0);
}

void TMainForm::Setup2Click() {
  // Narrowed from 320 to 57 so that it ends at 15 + 57 = 72, where the first edit begins.
  SetWindowPos(label1Wnd_, nullptr, 0, 0, 57, 16, SWP_NOMOVE | SWP_NOZORDER);
  SetLabel1("X =   0 到 ");
  SetWindowTextA(label2Wnd_, "Y =   0 到 ");
  SetWindowTextA(edit1_, std::to_string(settings_.setpointx).c_str());
  SetWindowTextA(edit2_, std::to_string(WorkAreaYShown(settings_)).c_str());
  for (HWND w : {edit1_, edit2_, spin1_, spin2_, label2Wnd_}) ShowWindow(w, SW_SHOW);
  EnableWindow(cancelButton_, TRUE);
  SetWindowTextA(m_hWnd, "设置有效工作区域...");
  ShowWindow(m_hWnd, SW_SHOWNORMAL);
  SetForegroundWindow(m_hWnd);
  SetFocus(edit1_);
}

void TMainForm::Button4Click() {
  // Refused entries leave the form open with the texts as typed. Accepted ones live only in
  // settings_ until FormClose saves them.
  if (const std::optional<std::string> error =
          ApplyWorkArea(WindowText(edit1_), WindowText(edit2_), settings_)) {
    MessageBoxA(m_hWnd, error->c_str(), kApplicationTitle, MB_OK | MB_ICONSTOP);
    return;
  }
  ShowWindow(m_hWnd, SW_HIDE);
  // Without a port there is nothing to stay in the tray for, so the program ends, as it does after
  // the countdown.
  if (!port_.Connected()) PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
}

void TMainForm::SpeedButton2Click() {
  // The typed values are dropped: settings_ is untouched and Setup2Click fills the edits afresh.
  ShowWindow(m_hWnd, SW_HIDE);
}

void TMainForm::RKeyClick() {
  switches_.rightButton = !switches_.rightButton;
  UpdateMenuChecks();
}

void TMainForm::RTrembleClick() {
  MessageBeep(0);
  switches_.removeTremble = !switches_.removeTremble;
  // Copied so that FormClose saves it; RKeyClick makes no such copy, and its switch lasts for the
  // run only.
  settings_.noTremble = switches_.removeTremble;
  UpdateMenuChecks();
}

void TMainForm::About2Click() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string dir = StarterDirectory(path);
  ShellExecuteA(nullptr, "Open", kInfoProgram, "", dir.c_str(), SW_SHOWNORMAL);
}

void TMainForm::Close1Click() {
  PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
}

void TMainForm::FormClose() {
  // Saves once, however often it is called; closed_ also keeps Show from bringing the form back.
  if (closed_) return;
  closed_ = true;
  SaveTabletSettings(settings_, store_);
}

void TMainForm::FormDestroy() {
  // The pen tick uses the port and the path, so it has to stop before Disconnect below. The wait
  // is bounded at 1000 sleeps of 1 ms, so a stuck tick cannot hang the exit.
  if (penTimer_) {
    timeKillEvent(penTimer_);
    penTimer_ = 0;
    // The timer is killed synchronously; a tick that was already running finishes before the
    // port and the path go away.
    for (int i = 0; i < 1000 && inTick_; ++i) Sleep(1);
  }
  if (tray_) tray_->SetActive(false);
  if (timer1Enabled_ && m_hWnd) KillTimer(m_hWnd, kTimer1);
  timer1Enabled_ = false;
  port_.Disconnect();
}

LRESULT TMainForm::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The tray icon does not exist yet for messages sent while the window is being created.
  if (tray_ && tray_->HandleMessage(msg, wParam, lParam)) return 0;
  switch (msg) {
    case WM_TIMER:
      if (wParam == kTimer1) Timer1Timer();
      return 0;
    case kTrayPress:
      // The menu wants screen coordinates, which are negative on a monitor left of or above the
      // main one; hence the signed halves.
      TIcon1MouseDown(
          POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCmdRKey:
          RKeyClick();
          return 0;
        case kCmdRTremble:
          RTrembleClick();
          return 0;
        case kCmdSetup:
          Setup2Click();
          return 0;
        case kCmdAbout:
          About2Click();
          return 0;
        case kCmdClose:
          Close1Click();
          return 0;
        case kIdOk:
          if (HIWORD(wParam) == BN_CLICKED) Button4Click();
          return 0;
        case kIdCancel:
          // A command sent in the button's name gets here even while it is disabled.
          if (HIWORD(wParam) == BN_CLICKED && IsWindowEnabled(cancelButton_)) SpeedButton2Click();
          return 0;
      }
      break;
    case WM_CTLCOLORSTATIC: {
      HWND ctl = reinterpret_cast<HWND>(lParam);
      if (ctl == label1Wnd_ || ctl == label2Wnd_) {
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
      // Settings are saved first; DestroyWindow then brings WM_DESTROY and with it FormDestroy.
      FormClose();
      DestroyWindow();
      return 0;
    case WM_DESTROY:
      FormDestroy();
      break;
  }
  return Default(msg, wParam, lParam);
}

}  // namespace tvx
