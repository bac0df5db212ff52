#include "buttons.h"

#include "fw_gdi.h"
#include "fw_res.h"
#include "hint_wnd.h"

namespace toolwin {

namespace {

const char kTextButtonClass[] = "PseudoButton";
const char kBitmapButtonClass[] = "PseudoBmpButton";

bool Inside(const RECT& r, POINT p) {
  return PtInRect(&r, p) != 0;
}

void Repaint(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

// ---- press tracking ------------------------------------------------------------------------

bool CPressButton::CreateButton(const char* cls, const char* text, DWORD style, const RECT& rect,
                                HWND parent, UINT id) {
  // WM_ENABLE is sent only when the enabled state changes later, so a window created with
  // WS_DISABLED takes its state from the style here, before the first paint.
  if (style & WS_DISABLED) m_state = kDisabled;
  return CreateEx(0, cls, text, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

void CPressButton::PaintFrame(HDC dc, const RECT& client) const {
  COLORREF light = 0xFFFFFF, dark = 0;
  if (m_state & kPressed) std::swap(light, dark);
  DrawEdgeFrame(dc, client, light, dark);
}

LRESULT CPressButton::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      fw::PaintDC dc(m_hWnd);
      RECT client;
      GetClientRect(m_hWnd, &client);
      Paint(dc, client);
      return 0;
    }
    case WM_LBUTTONDOWN:
      // The capture keeps moves and the release coming here when the pointer leaves. m_tracking
      // lasts until the release, while kPressed follows whether the pointer is inside.
      SetCapture(m_hWnd);
      m_state |= kPressed;
      m_tracking = 1;
      Repaint(m_hWnd);
      break;
    case WM_MOUSEMOVE: {
      RECT client;
      GetClientRect(m_hWnd, &client);
      const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const bool inside = Inside(client, p);
      if ((m_state & kPressed) && !inside) {
        m_state &= ~kPressed;
        Repaint(m_hWnd);
      }
      if (m_tracking && (wParam & MK_LBUTTON) && !(m_state & kPressed) && inside) {
        m_state |= kPressed;
        Repaint(m_hWnd);
      }
      if (m_tracking && !inside) SetCapture(m_hWnd);
      break;
    }
    case WM_LBUTTONUP:
      m_tracking = 0;
      ReleaseCapture();
      // kPressed is still set only if the pointer was last seen inside, so a release elsewhere
      // cancels the click. The command is posted, not sent, so the parent acts after this handler
      // has returned.
      if (m_state & kPressed) {
        m_state &= ~kPressed;
        Repaint(m_hWnd);
        const UINT id = static_cast<UINT>(GetDlgCtrlID(m_hWnd));
        PostMessageA(GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(id, 0),
                     reinterpret_cast<LPARAM>(m_hWnd));
      }
      break;
    // Disabling overwrites the whole state and so clears kPressed as well; enabling clears only
    // its own bit.
    case WM_ENABLE:
      if (wParam)
        m_state &= ~kDisabled;
      else
        m_state = kDisabled;
      Repaint(m_hWnd);
      break;
  }
  return CPopupWnd::WindowProc(msg, wParam, lParam);
}

// ---- text button -----------------------------------------------------------------------------

bool CPseudoButton::Create(const char* text, DWORD style, const RECT& rect, HWND parent, UINT id) {
  const char* cls = RegisterNamedClass(0, LoadCursor(nullptr, IDC_ARROW), ClassBrush(m_faceColour),
                                       nullptr, kTextButtonClass);
  return CreateButton(cls, text, style, rect, parent, id);
}

// Before the window exists the colours are only stored, and Create takes the face colour from
// there. Later the brush is set on the window class, which applies to each window of that class.
void CPseudoButton::SetColors(COLORREF text, COLORREF face) {
  m_textColour = text;
  m_faceColour = face;
  if (!m_hWnd) return;
  SetClassLongPtrA(m_hWnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(ClassBrush(face)));
  Repaint(m_hWnd);
}

void CPseudoButton::Paint(HDC dc, const RECT& client) {
  RECT text = {client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
  if (m_state & kPressed) {
    ++text.left;
    ++text.top;
  }
  PaintFrame(dc, client);

  char caption[256];
  const int len = GetWindowTextA(m_hWnd, caption, sizeof caption);
  // A label the font leaves without ink (ǎ in a CJK font here) is drawn in a font that has it.
  fw::Font fallback(CreateFallbackFont(dc, caption, len));
  fw::SelectGuard keepFont(
      dc, fallback ? static_cast<HGDIOBJ>(fallback) : GetCurrentObject(dc, OBJ_FONT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT flags = DT_CENTER | DT_VCENTER;
  COLORREF oldColour;
  if (m_state & kDisabled) {
    // Embossed: white one pixel down-right, grey on top.
    oldColour = SetTextColor(dc, 0xFFFFFF);
    RECT shadow = {text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
    DrawTextA(dc, caption, len, &shadow, flags);
    SetTextColor(dc, 0x808080);
  } else {
    oldColour = SetTextColor(dc, m_textColour);
  }
  DrawTextA(dc, caption, len, &text, flags);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

LRESULT CPseudoButton::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETTEXT) {
    const LRESULT result = Default(msg, wParam, lParam);
    Repaint(m_hWnd);
    return result;
  }
  return CPressButton::WindowProc(msg, wParam, lParam);
}

// ---- bitmap button ---------------------------------------------------------------------------

CPseudoBmpButton::~CPseudoBmpButton() {
  // The window goes first, so no paint can arrive for bitmaps already deleted.
  DestroyWindow();
  ReleaseBitmaps();
}

bool CPseudoBmpButton::Create(const char* text, DWORD style, const RECT& rect, HWND parent,
                              UINT id) {
  const char* cls = RegisterNamedClass(0, LoadCursor(nullptr, IDC_ARROW),
                                       static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)), nullptr,
                                       kBitmapButtonClass);
  return CreateButton(cls, text, style | BS_OWNERDRAW, rect, parent, id);
}

void CPseudoBmpButton::ReleaseBitmaps() {
  if (m_normal) DeleteObject(m_normal);
  if (m_disabled) DeleteObject(m_disabled);
  m_normal = m_disabled = nullptr;
}

// Returns 1 when each picture asked for was loaded. If only the disabled one fails the result is
// 0, but the normal one stays and Paint goes on using it.
int CPseudoBmpButton::LoadBitmaps(const char* normal, const char* disabled) {
  ReleaseBitmaps();
  m_normal = LoadBitmapA(fw::ModuleInstance(), normal);
  if (!m_normal) return 0;
  if (!disabled) return 1;
  m_disabled = LoadBitmapA(fw::ModuleInstance(), disabled);
  return m_disabled ? 1 : 0;
}

void CPseudoBmpButton::Paint(HDC dc, const RECT& client) {
  PaintFrame(dc, client);
  RECT pic = {client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
  if (m_state & kPressed) OffsetRect(&pic, 1, 1);
  HBITMAP bitmap = (m_state & kDisabled) && m_disabled ? m_disabled : m_normal;
  if (!bitmap) return;
  BITMAP info;
  if (!GetObjectA(bitmap, sizeof info, &info)) return;
  fw::MemoryDC source(dc);
  if (!SelectObject(source, bitmap)) return;
  StretchBlt(dc, pic.left, pic.top, pic.right - pic.left, pic.bottom - pic.top, source, 0, 0,
             info.bmWidth, info.bmHeight, SRCCOPY);
}

// ---- hover machine ---------------------------------------------------------------------------

HintHover::HintHover(HintFamily& family) : m_family(family) {
  // The first hover of a family creates the balloon window and the last one to go deletes it, so
  // the family object must outlive its hovers.
  if (family.count++ == 0) family.wnd = new CHintWnd;
}

HintHover::~HintHover() {
  if (--m_family.count == 0) {
    delete m_family.wnd;
    m_family.wnd = nullptr;
  }
}

// Goes back to the start for the current mode: mode 1 first waits for the pointer to rest, mode 0
// shows the balloon on the next move, other values leave the state alone. The setters must store
// m_mode before calling it.
void HintHover::Reset() {
  if (m_mode == 1) {
    m_hover = kResting;
    m_last = {-1, -1};
  } else if (m_mode == 0) {
    m_hover = kShowRequested;
  }
}

void HintHover::SetHint(int mode, UINT stringId) {
  m_mode = mode;
  Reset();
  m_stored = false;
  m_stringId = stringId;
}

void HintHover::SetHint(int mode, const char* text) {
  m_mode = mode;
  Reset();
  m_stored = true;
  m_text = text ? text : "";
}

void HintHover::EnableHints(HWND button, int on) {
  m_family.showHints = on;
  if (!on && button) {
    KillTimer(button, kDisplayTimer);
    KillTimer(button, kRestTimer);
  }
}

std::string HintHover::HintText() const {
  return m_stored ? m_text : fw::LoadResString(m_stringId, fw::ModuleInstance());
}

bool HintHover::PointerOver(HWND button, POINT screen) const {
  return WindowFromPoint(screen) == button;
}

void HintHover::Before(HWND button, UINT msg, WPARAM wParam, LPARAM lParam, bool tracking) {
  CHintWnd* balloon = m_family.wnd;
  switch (msg) {
    case WM_MOUSEMOVE: {
      if (!m_family.showHints) return;
      POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(button, &p);
      const bool over = PointerOver(button, p);
      switch (m_hover) {
        case kResting:
          if (m_last.x == -1 && m_last.y == -1) {
            SetCapture(button);
            SetTimer(button, kRestTimer, balloon->restDelay, nullptr);
          } else {
            if (p.x != m_last.x || p.y != m_last.y) {
              SetTimer(button, kRestTimer, balloon->restDelay, nullptr);
              SetCapture(button);
            }
            if (!over) {
              KillTimer(button, kRestTimer);
              ReleaseCapture();
              Reset();
            }
          }
          break;
        case kShowRequested: {
          SetCapture(button);
          SetTimer(button, kDisplayTimer, balloon->displayTime, nullptr);
          RECT r;
          GetWindowRect(button, &r);
          balloon->ShowHint(p.x, r, HintText().c_str());
          m_hover = kShown;
          break;
        }
        case kShown:
          if (!over) {
            balloon->HideHint();
            KillTimer(button, kDisplayTimer);
            ReleaseCapture();
            Reset();
          }
          break;
        case kTimedOut:
          if (!over) {
            ReleaseCapture();
            Reset();
          }
          break;
        case kPressedHovering:
          if (!over && !tracking) {
            ReleaseCapture();
            Reset();
            PostMessageA(button, WM_LBUTTONUP, 0, 0);
          }
          break;
      }
      m_last = p;
      return;
    }
    case WM_TIMER: {
      if (wParam != kDisplayTimer && wParam != kRestTimer) return;
      const UINT timer = static_cast<UINT>(wParam);
      if (m_hover != kResting) {
        balloon->HideHint();
        KillTimer(button, timer);
        m_hover = kTimedOut;
      } else {
        // Rested long enough: the next move shows the balloon where the pointer rests.
        m_hover = kShowRequested;
        KillTimer(button, timer);
        ReleaseCapture();
        POINT c = m_last;
        ScreenToClient(button, &c);
        PostMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
      }
      return;
    }
    case WM_LBUTTONDOWN:
      if (!m_family.showHints) return;
      if (m_hover == kResting) KillTimer(button, kRestTimer);
      if (m_hover == kShown) {
        balloon->HideHint();
        KillTimer(button, kDisplayTimer);
      }
      if (m_hover == kResting || m_hover == kShown || m_hover == kTimedOut)
        m_hover = kPressedHovering;
      return;
    case WM_LBUTTONUP:
      if (!m_family.showHints) return;
      if (m_hover == kPressedHovering) {
        ReleaseCapture();
        Reset();
      }
      return;
  }
}

// ---- arrow button ----------------------------------------------------------------------------

bool CArrowButton::Create(const RECT& rect, HWND parent, UINT id) {
  return CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, parent,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

void CArrowButton::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  fw::Pen pen(CreatePen(
      PS_SOLID, 0, GetSysColor((item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT)));
  DrawFrameControl(dc, &r, DFC_BUTTON,
                   DFCS_BUTTONPUSH | ((item.itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
  {
    fw::SelectGuard keep(dc, pen);
    // The item rectangle of a button starts at 0, 0, so half its width and height give the centre.
    const int x0 = (r.right - r.left) / 2, y0 = (r.bottom - r.top) / 2;
    // Columns of 7, 5, 3 and 1 pixels: a triangle pointing right.
    for (int i = 0; i < 4; ++i) {
      // LineTo leaves out its end point: column 0 runs from y0 - 3 to y0 + 3, 7 pixels, and column
      // 3 is the single pixel y0.
      MoveToEx(dc, x0 - 2 + i, y0 - 3 + i, nullptr);
      LineTo(dc, x0 - 2 + i, y0 + 4 - i);
    }
  }
  if (item.itemState & ODS_FOCUS) {
    RECT focus = {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    DrawFocusRect(dc, &focus);
  }
}

// Waits until the menu closes and returns the chosen id, with no WM_COMMAND sent. 0 stands for no
// choice as well as for a menu that cannot be loaded.
UINT CArrowButton::PopupMenuBelow(UINT menuId) {
  HMENU menu = LoadMenuA(fw::ModuleInstance(), MAKEINTRESOURCEA(menuId));
  if (!menu) return 0;
  UINT chosen = 0;
  if (HMENU sub = GetSubMenu(menu, 0)) {
    RECT r;
    GetWindowRect(m_hWnd, &r);
    chosen = static_cast<UINT>(
        TrackPopupMenu(sub, TPM_RETURNCMD | TPM_NONOTIFY, r.left, r.bottom, 0, m_hWnd, nullptr));
  }
  DestroyMenu(menu);
  return chosen;
}

}  // namespace toolwin
