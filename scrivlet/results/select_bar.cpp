#include "results/select_bar.h"

#include <cstring>

#include "app_settings.h"
#include "fw_gdi.h"
#include "results/board_rules.h"
#include "results/pick_cells.h"

namespace scv {

namespace {
const char kBarClass[] = "SelectOrThinkBar";
const COLORREF kDefaultBarColour = 0xC0C0C0;
}  // namespace

CSelectBar::CSelectBar(int frameStyle) : m_frameStyle(frameStyle) {}

HWND CSelectBar::MainWindow() const {
  return GetAncestor(m_hWnd, GA_ROOT);
}

bool CSelectBar::Create(HWND parent, UINT id, const RECT& rect) {
  const CAppSettings* settings = SettingsPtr();
  const COLORREF colour = settings ? static_cast<COLORREF>(settings->barColor) : kDefaultBarColour;
  const char* cls = RegisterNamedClass(0, LoadCursor(nullptr, IDC_ARROW),
                                       toolwin::ClassBrush(colour), nullptr, kBarClass);
  // Creating the window again starts with an empty bar, whatever it showed before.
  m_hot = -1;
  m_text.clear();
  return CreateEx(0, cls, "SelectBar", WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

void CSelectBar::SetText(const char* text) {
  const size_t len = text ? std::strlen(text) : 0;
  m_text.assign(text ? text : "", static_cast<size_t>(PickBarShownBytes(len)));
  // The highlight survives a new text only if its cell still holds a whole unit: cell 3 needs
  // bytes 6 and 7, so a 6-byte text clears it.
  if (m_hot >= 0 && m_hot * 2 + 1 >= static_cast<int>(m_text.size())) m_hot = -1;
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSelectBar::SetHotColours(COLORREF background, COLORREF text) {
  m_hotBack = background;
  m_hotText = text;
}

void CSelectBar::RepaintCell(int index) {
  // OnMove passes both the old and the new cell, and either may be -1 for none.
  if (index < 0) return;
  const int c = CellSize();
  RECT r = {PickCellLeft(index, c), 1, PickCellLeft(index + 1, c), c + 1};
  InvalidateRect(m_hWnd, &r, TRUE);
}

void CSelectBar::Paint(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  if (m_frameStyle != -1) toolwin::DrawFrame(dc, client, m_frameStyle);
  const int c = CellSize();
  const int units = static_cast<int>(m_text.size()) / 2;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < units; ++i) TextOutA(dc, PickCellLeft(i, c), 1, &m_text[i * 2], 2);
  // The hot unit is drawn a second time, now opaque, so its background colour covers the plain
  // character beneath it.
  if (m_hot >= 0 && m_hot < units) {
    SetBkMode(dc, OPAQUE);
    const COLORREF oldBack = SetBkColor(dc, m_hotBack);
    const COLORREF oldText = SetTextColor(dc, m_hotText);
    TextOutA(dc, PickCellLeft(m_hot, c), 1, &m_text[m_hot * 2], 2);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
  }
  SetBkMode(dc, oldMode);
}

void CSelectBar::OnMove(POINT p) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  if (!m_tracking) {
    m_tracking = true;
    SetCapture(m_hWnd);
  } else if (!PtInRect(&client, p)) {
    m_tracking = false;
    // During a press the capture stays until the release, which moves the main window.
    if (!m_drag.Active()) ReleaseCapture();
  }
  const bool inside = PtInRect(&client, p) != 0;
  const int hot =
      PickHotCell(p.x, CellSize(), static_cast<int>(m_text.size()), m_tracking && inside);
  if (hot != m_hot) {
    RepaintCell(m_hot);
    m_hot = hot;
    RepaintCell(m_hot);
  }
}

LRESULT CSelectBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      fw::PaintDC dc(m_hWnd);
      Paint(dc);
      return 0;
    }
    case WM_MOUSEMOVE: {
      const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // A drag moves the main window; it keeps itself on the screen.
      if ((wParam & MK_LBUTTON) && m_drag.Active()) SendMessageA(MainWindow(), WM_MOVE, 0, 0);
      OnMove(p);
      break;
    }
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != m_hWnd) m_tracking = false;
      break;
    case WM_LBUTTONDOWN: {
      POINT press;
      GetCursorPos(&press);
      m_drag.Begin(m_hWnd, MainWindow(), press);
      HandBackForeground();
      // The pick counts at the press, whatever the release does.
      if (m_hot >= 0 && m_hot * 2 + 1 < static_cast<int>(m_text.size())) {
        const unsigned unit = UnitCode(&m_text[m_hot * 2]);
        const UINT id = static_cast<UINT>(GetDlgCtrlID(m_hWnd));
        SendMessageA(GetParent(m_hWnd), WM_COMMAND, IDN_BAR_PICK,
                     static_cast<LPARAM>((unit << 16) | (id & 0xFFFF)));
      }
      break;
    }
    case WM_LBUTTONUP: {
      if (m_drag.Active()) {
        POINT release;
        GetCursorPos(&release);
        if (m_drag.Moved(release)) {
          HWND main = MainWindow();
          const POINT to = m_drag.Follow(release);
          SetWindowPos(main, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          InvalidateRect(main, nullptr, TRUE);
        }
      }
      m_drag.End();
      break;
    }
  }
  return CPopupWnd::WindowProc(msg, wParam, lParam);
}

}  // namespace scv
