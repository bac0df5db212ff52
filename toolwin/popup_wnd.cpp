#include "popup_wnd.h"

#include <algorithm>
#include <map>

#include "buttons.h"
#include "fw_gdi.h"
#include "scrivlet_shared.h"
#include "toolwin_rules.h"

namespace toolwin {

namespace {

SettingsSource g_settingsSource = nullptr;

// The first window of a base measures what every window of it shares.
void InitFamily(ToolFamily& f) {
  // These four numbers are ToolFamily's initial values and mean "not measured yet"; later windows
  // reuse the first measurement.
  if (f.desktop.left == 32760 && f.desktop.top == 32760 && f.desktop.right == -1 &&
      f.desktop.bottom == -1)
    GetWindowRect(GetDesktopWindow(), &f.desktop);
  // A failed measurement leaves 0, so the next window constructed tries again.
  if (f.cellSize == 0) {
    HWND desktop = GetDesktopWindow();
    fw::ClientDC dc(desktop);
    SIZE size = {0, 0};
    // A cell is square and must hold the character: where the font draws it narrower than it
    // is high (the desktop font of some systems), the height decides.
    if (dc && GetTextExtentPoint32A(dc, "李", 2, &size))
      f.cellSize = size.cx > size.cy ? size.cx : size.cy;
  }
  // A source set after the first window exists is picked up only when the next window of the base
  // is constructed.
  if (!f.settings && g_settingsSource) f.settings = g_settingsSource();
}

bool IsLiveWindow(HWND hwnd) {
  return hwnd && IsWindow(hwnd);
}

}  // namespace

// The map keeps ownership, so callers must not delete the brush they get.
HBRUSH ClassBrush(COLORREF colour) {
  static std::map<COLORREF, fw::Brush> brushes;
  fw::Brush& brush = brushes[colour];
  if (!brush) brush.Reset(CreateSolidBrush(colour));
  return brush;
}

void SetSettingsSource(SettingsSource source) {
  g_settingsSource = source;
}

// The casts to short keep the sign: left of the primary monitor, the word 0xFFF6 must become -10,
// not 65526.
POINT MessageScreenPoint() {
  const DWORD pos = GetMessagePos();
  return {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
}

// The mark sits in the window's user data, so a derived window must not store anything else there.
bool IsOwnWindow(HWND hwnd) {
  return static_cast<ULONG_PTR>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)) == OWN_WINDOW_MARKER;
}

bool OfThisProgram(HWND hwnd) {
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  return IsOwnWindow(hwnd) || process == GetCurrentProcessId();
}

CToolWindow::CToolWindow(ToolFamily& family) : m_family(family) {
  InitFamily(family);
}

// By now the derived parts are gone, so WM_DESTROY sent from here reaches this class's WindowProc
// and no override further down.
CToolWindow::~CToolWindow() {
  DestroyWindow();
}

const char* RegisterClassInto(char (&buffer)[64], UINT style, HCURSOR cursor, HBRUSH brush,
                              HICON icon, const char* name) {
  const ClassAttributes wanted = {style, reinterpret_cast<uintptr_t>(cursor),
                                  reinterpret_cast<uintptr_t>(brush),
                                  reinterpret_cast<uintptr_t>(icon)};
  lstrcpynA(buffer, name ? name : GeneratedClassName(wanted).c_str(), sizeof buffer);

  WNDCLASSA info;
  const bool exists = GetClassInfoA(fw::ModuleInstance(), buffer, &info) != 0;
  const ClassAttributes existing = {info.style, reinterpret_cast<uintptr_t>(info.hCursor),
                                    reinterpret_cast<uintptr_t>(info.hbrBackground),
                                    reinterpret_cast<uintptr_t>(info.hIcon)};
  // Asking for a known name with, say, another brush leads to ReplaceIfUnused; only a class that
  // was missing or has just been unregistered reaches the registration below.
  switch (DecideClassStep(exists ? &existing : nullptr, wanted)) {
    case ClassStep::Reuse:
      return buffer;
    case ClassStep::ReplaceIfUnused:
      // Windows of the old class still exist: it stays as it is.
      if (!UnregisterClassA(buffer, fw::ModuleInstance())) return buffer;
      break;
    case ClassStep::Register:
      break;
  }
  fw::CWnd::RegisterDispatchedClass(buffer, style, cursor, brush, icon);
  return buffer;
}

namespace {

void HandBack(const ToolFamily& f) {
  if (IsLiveWindow(f.targetWindow)) SetForegroundWindow(f.targetWindow);
}

// Remembers the foreground window when it is another program's, and gives the foreground back
// to it when one of our windows has taken it. True while one of ours is in front and a menu or
// a move of ours holds the giving back: that ends with no change of the foreground, so the
// tracker's timer looks again until it has.
bool TrackForeground(ToolFamily& f) {
  HWND fg = GetForegroundWindow();
  // The desktop in front (for a moment while the foreground passes between programs) is no
  // application to give the foreground back to.
  if (!fg || !IsWindow(fg) || fg == GetDesktopWindow() || fg == GetShellWindow()) return false;
  if (!OfThisProgram(fg)) {
    f.targetWindow = fg;
    return false;
  }
  // Our dialogs, message boxes and menus are no target. When one of them closes, its owner, a
  // window of ours, comes to the front: the application the user works in gets it back, unless
  // a menu or a move of ours is still going on.
  if (!IsOwnWindow(fg)) return false;
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  const DWORD modal = GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE | GUI_INMOVESIZE;
  if (GetGUIThreadInfo(GetCurrentThreadId(), &gui) && (gui.flags & modal)) return true;
  HandBack(f);
  return false;
}

// The bases of this module whose foreground hook is installed.
std::map<HWINEVENTHOOK, ToolFamily*>& HookedFamilies() {
  static std::map<HWINEVENTHOOK, ToolFamily*> families;
  return families;
}

void CALLBACK OnForegroundChanged(HWINEVENTHOOK hook, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
  const auto it = HookedFamilies().find(hook);
  if (it == HookedFamilies().end() || it->second->windows.empty()) return;
  ToolFamily& f = *it->second;
  f.foregroundReported = true;
  if (TrackForeground(f)) SetTimer(f.windows.front(), CToolWindow::kTrackingTimer, 1, nullptr);
}

// The first window of a base starts the tracking: the hook (reported out of context, on this
// thread, as it takes its messages) and timer 99. The timer ticks until the hook has reported a
// change of the foreground: a system may accept the hook and never report one (Wine does so),
// and there the timer goes on looking every millisecond.
void StartTracking(ToolFamily& f, HWND tracker) {
  f.foregroundHook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                     OnForegroundChanged, 0, 0, WINEVENT_OUTOFCONTEXT);
  if (f.foregroundHook) HookedFamilies()[f.foregroundHook] = &f;
  SetTimer(tracker, CToolWindow::kTrackingTimer, 1, nullptr);
}

void StopTracking(ToolFamily& f) {
  if (!f.foregroundHook) return;
  UnhookWinEvent(f.foregroundHook);
  HookedFamilies().erase(f.foregroundHook);
  f.foregroundHook = nullptr;
  f.foregroundReported = false;
}

}  // namespace

void CToolWindow::HandBackForeground() const {
  HandBack(m_family);
}

LRESULT CToolWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      LRESULT result = Default(msg, wParam, lParam);
      SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, static_cast<LONG_PTR>(OWN_WINDOW_MARKER));
      m_family.windows.push_back(m_hWnd);
      if (m_family.windows.size() == 1) StartTracking(m_family, m_hWnd);
      if (result != -1) OnCreated();
      return result;
    }
    case WM_TIMER:
      // Once the hook reports, the timer ticks only until a menu or move of ours no longer holds
      // the giving back.
      if (wParam == kTrackingTimer && !TrackForeground(m_family) && m_family.foregroundReported)
        KillTimer(m_hWnd, kTrackingTimer);
      break;
    case WM_DRAWITEM: {
      // Owner-drawn children draw themselves.
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (auto* arrow = dynamic_cast<CArrowButton*>(fw::CWnd::FromHandle(item->hwndItem))) {
        arrow->DrawItem(*item);
        return TRUE;
      }
      break;
    }
    case WM_MOUSEACTIVATE:
      // A click on our windows must not activate them even for an instant: the target keeps
      // its caret and selection.
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN: {
      HWND capture = GetCapture();
      HandBackForeground();
      if (capture) SetCapture(capture);
      break;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      HandBackForeground();
      break;
    case WM_DESTROY: {
      LRESULT result = Default(msg, wParam, lParam);
      std::vector<HWND>& live = m_family.windows;
      const bool tracker = !live.empty() && live.front() == m_hWnd;
      live.erase(std::remove(live.begin(), live.end(), m_hWnd), live.end());
      if (tracker) {
        KillTimer(m_hWnd, kTrackingTimer);
        if (!live.empty()) SetTimer(live.front(), kTrackingTimer, 1, nullptr);
      }
      if (live.empty()) StopTracking(m_family);
      return result;
    }
  }
  return Default(msg, wParam, lParam);
}

CPopupWnd::CPopupWnd() : CToolWindow(Family()) {}

// Created on first use, and separate from CPopupView's, so the two bases track their targets with
// their own timers.
ToolFamily& CPopupWnd::Family() {
  static ToolFamily family;
  return family;
}

CPopupView::CPopupView() : CToolWindow(Family()) {}

ToolFamily& CPopupView::Family() {
  static ToolFamily family;
  return family;
}

LRESULT CPopupView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    // PaintDC validates the update region; without that, Windows would keep sending WM_PAINT.
    fw::PaintDC dc(m_hWnd);
    OnDraw(dc);
    return 0;
  }
  return CToolWindow::WindowProc(msg, wParam, lParam);
}

// GetFocus sees only the calling thread's input queue, hence the attachment; null is also the
// answer when attaching fails.
HWND FocusOfForeground() {
  HWND fg = GetForegroundWindow();
  const DWORD self = GetCurrentThreadId();
  if (!fg) return GetFocus();
  const DWORD other = GetWindowThreadProcessId(fg, nullptr);
  if (other == self) return GetFocus();
  if (!AttachThreadInput(self, other, TRUE)) return nullptr;
  HWND focus = GetFocus();
  AttachThreadInput(self, other, FALSE);
  return focus;
}

namespace {

void Edge(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1, int x2, int y2) {
  fw::Pen pen(CreatePen(PS_SOLID, 1, colour));
  fw::SelectGuard keep(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  LineTo(dc, x2, y2);
}

const COLORREF kWhite = 0xFFFFFF, kGrey = 0x808080, kLightGrey = 0xC0C0C0, kBlack = 0;

}  // namespace

// LineTo leaves out its end point, so the two strokes share no pixel. For {0, 0, 10, 10}, light
// covers (0, 9) but stops before (9, 0), where dark begins.
void DrawEdgeFrame(HDC dc, const RECT& r, COLORREF light, COLORREF dark) {
  Edge(dc, light, r.left, r.bottom - 1, r.left, r.top, r.right - 1, r.top);
  Edge(dc, dark, r.right - 1, r.top, r.right - 1, r.bottom - 1, r.left, r.bottom - 1);
}

void DrawFrame(HDC dc, const RECT& r, int raised) {
  if (raised)
    DrawEdgeFrame(dc, r, kWhite, kGrey);
  else
    DrawEdgeFrame(dc, r, kGrey, kWhite);
}

void DrawDoubleFrame(HDC dc, const RECT& r, int raised) {
  const RECT inner = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (raised) {
    DrawEdgeFrame(dc, r, kLightGrey, kBlack);
    DrawEdgeFrame(dc, inner, kWhite, kGrey);
  } else {
    DrawEdgeFrame(dc, r, kGrey, kWhite);
    DrawEdgeFrame(dc, inner, kBlack, kLightGrey);
  }
}

}  // namespace toolwin
