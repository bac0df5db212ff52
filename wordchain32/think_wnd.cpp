#include "think_wnd.h"

#include "fw_gdi.h"
#include "fw_rect.h"
#include "popup_rules.h"
#include "scrivlet_shared.h"
#include "wordchain32.h"

namespace scv::wordchain {

namespace {

const char kListClass[] = "PseudoListBox";
const COLORREF kListBackground = RGB(0, 255, 255);
const COLORREF kItemText = RGB(0, 0, 255);
const COLORREF kSelectedBackground = RGB(166, 177, 247);
const COLORREF kSelectedText = RGB(255, 255, 255);

Scroll ScrollRequest(WORD code) {
  switch (code) {
    case SB_LINEUP:
      return Scroll::kLineUp;
    case SB_LINEDOWN:
      return Scroll::kLineDown;
    case SB_PAGEUP:
      return Scroll::kPageUp;
    case SB_PAGEDOWN:
      return Scroll::kPageDown;
    case SB_TOP:
      return Scroll::kTop;
    case SB_BOTTOM:
      return Scroll::kBottom;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return Scroll::kThumb;
    // SB_ENDSCROLL lands here too and leaves the top row where it is.
    default:
      return Scroll::kEnd;
  }
}

}  // namespace

// Empty words between two line feeds are kept, while the final line feed starts no further word:
// "ab\ncd\n" gives "ab" and "cd". A last word without a line feed ends at `size`.
std::vector<std::string> SplitWords(const char* text, size_t size, int count) {
  std::vector<std::string> words;
  size_t start = 0;
  while (static_cast<int>(words.size()) < count && start < size) {
    size_t end = start;
    while (end < size && text[end] != '\n') ++end;
    words.emplace_back(text + start, end - start);
    start = end + 1;
  }
  return words;
}

// ---- the list ----------------------------------------------------------------------------------

bool CPseudoListBox::Create(HWND parent, const RECT& r) {
  const char* cls = RegisterNamedClass(CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                                       toolwin::ClassBrush(kListBackground), nullptr, kListClass);
  if (!CreateEx(0, cls, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, r.left, r.top,
                r.right - r.left, r.bottom - r.top, parent,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(WORDCHAIN_POPUP_LIST))))
    return false;
  Reset();
  return true;
}

// The client area leaves out the border and a visible scroll bar. Its left and top are zero, so
// right and bottom are the width and height.
void CPseudoListBox::MeasureClient() {
  RECT client;
  GetClientRect(m_hWnd, &client);
  m_clientHeight = client.bottom;
  m_clientWidth = client.right;
}

int CPseudoListBox::RowsPerPage() const {
  return wordchain::RowsPerPage(m_clientHeight);
}

void CPseudoListBox::Reset() {
  m_selected = -1;
  m_top = 0;
  m_pressed = false;
  m_items.clear();
  // Without a window only the fields are cleared.
  if (!m_hWnd) return;
  // The window is created with WS_VSCROLL, so the bar is hidden explicitly to bring it in line
  // with m_barShown.
  ShowScrollBar(m_hWnd, SB_VERT, FALSE);
  m_barShown = false;
  SetScrollRange(m_hWnd, SB_VERT, 0, 1, FALSE);
  SetScrollPos(m_hWnd, SB_VERT, 0, FALSE);
  // Hiding the bar widens the client area, so this follows it.
  MeasureClient();
  InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPseudoListBox::AddString(const std::string& text) {
  m_items.push_back(text);
  UpdateScrollBar();
  InvalidateRect(m_hWnd, nullptr, TRUE);
}

// A vertical bar takes width and not height, so showing it cannot change the decision. With a
// client height of 108, six rows of 18 fit exactly and the seventh brings the bar.
void CPseudoListBox::UpdateScrollBar() {
  // Shown only while the rows are taller than the list; its range covers every possible top row.
  const bool needed = NeedsScrollBar(Count(), m_clientHeight);
  if (needed) SetScrollRange(m_hWnd, SB_VERT, 0, Count() - 1, FALSE);
  if (needed != m_barShown) {
    ShowScrollBar(m_hWnd, SB_VERT, needed);
    m_barShown = needed;
    MeasureClient();
  }
  if (needed) SetScrollPos(m_hWnd, SB_VERT, m_top, TRUE);
}

bool CPseudoListBox::SelectedText(std::string& text) const {
  if (m_selected < 0 || m_selected >= Count()) return false;
  text = m_items[static_cast<size_t>(m_selected)];
  return true;
}

// With m_top at 3, row 5 covers y from 36 to 54. A row scrolled out of view gives a band outside
// the client area, which causes no repaint.
void CPseudoListBox::InvalidateRow(int row) {
  if (row < 0) return;
  const int y = (row - m_top) * kRowHeight;
  RECT band = {0, y, m_clientWidth, y + kRowHeight};
  InvalidateRect(m_hWnd, &band, TRUE);
}

void CPseudoListBox::Select(int row) {
  // A point on no row arrives as -1 and keeps the current selection.
  if (row < 0) return;
  // Both bands are marked, the old one to lose its highlight and the new one to gain it; the old
  // index must be used before it is overwritten.
  InvalidateRow(m_selected);
  InvalidateRow(row);
  m_selected = row;
}

// Expects a top row already limited by ScrollTop, since nothing is checked here.
void CPseudoListBox::ScrollTo(int top) {
  m_top = top;
  SetScrollPos(m_hWnd, SB_VERT, m_top, TRUE);
  InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPseudoListBox::Paint(HDC dc) {
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldText = SetTextColor(dc, kItemText);
  const COLORREF oldBack = GetBkColor(dc);
  // Runs until y passes the client height, so a row that is only partly visible at the bottom is
  // drawn as well.
  for (int row = m_top, y = 0; row < Count() && y < m_clientHeight; ++row, y += kRowHeight) {
    const std::string& text = m_items[static_cast<size_t>(row)];
    RECT band = {0, y, m_clientWidth, y + kRowHeight};
    if (row == m_selected) {
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, kSelectedBackground);
      SetTextColor(dc, kSelectedText);
      // ETO_OPAQUE fills the whole band with the selection colour, not just the part behind the
      // text.
      ExtTextOutA(dc, 1, y + 1, ETO_OPAQUE | ETO_CLIPPED, &band, text.data(),
                  static_cast<UINT>(text.size()), nullptr);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, kItemText);
    } else {
      // Draws only the glyphs; the background comes from the class brush, which is why the
      // invalidations ask for an erase.
      ExtTextOutA(dc, 1, y + 1, ETO_CLIPPED, &band, text.data(), static_cast<UINT>(text.size()),
                  nullptr);
    }
  }
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  SetBkMode(dc, oldMode);
}

LRESULT CPseudoListBox::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  const bool inside = x >= 0 && x < m_clientWidth && y >= 0 && y < m_clientHeight;
  switch (msg) {
    case WM_PAINT: {
      fw::PaintDC dc(m_hWnd);
      Paint(dc);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetCapture(m_hWnd);
      m_pressed = true;
      if (inside) Select(RowUnderPoint(m_top, y, Count()));
      break;
    case WM_MOUSEMOVE: {
      // Dragging above or below the list scrolls it one row per move.
      if (y < 0)
        ScrollTo(ScrollTop(m_top, Scroll::kLineUp, 0, RowsPerPage(), Count()));
      else if (y >= m_clientHeight)
        ScrollTo(ScrollTop(m_top, Scroll::kLineDown, 0, RowsPerPage(), Count()));
      if (wParam == MK_LBUTTON && m_pressed) {
        const int row = RowUnderPoint(m_top, y, Count());
        if (row != m_selected) Select(row);
      }
      break;
    }
    case WM_LBUTTONUP:
      if (m_pressed && inside && RowUnderPoint(m_top, y, Count()) >= 0)
        SendMessageA(GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(WORDCHAIN_POPUP_LIST, kPickCode),
                     reinterpret_cast<LPARAM>(m_hWnd));
      m_pressed = false;
      ReleaseCapture();
      break;
    case WM_VSCROLL:
      ScrollTo(ScrollTop(m_top, ScrollRequest(LOWORD(wParam)), static_cast<short>(HIWORD(wParam)),
                         RowsPerPage(), Count()));
      return 0;
  }
  return CPopupWnd::WindowProc(msg, wParam, lParam);
}

// ---- the popup ---------------------------------------------------------------------------------

CMultiThinkWnd::~CMultiThinkWnd() {
  // The list is a child: it goes first, while its object still handles its messages.
  m_list.DestroyWindow();
  DestroyWindow();
}

bool CMultiThinkWnd::Create() {
  const char* cls = RegisterNamedClass(0, nullptr, nullptr, nullptr, nullptr);
  // Above the application whenever it shows, as every window of ours that the user reaches.
  if (!CreateEx(WS_EX_TOPMOST, cls, "", WS_POPUP, 0, 0, 90, 110, m_owner, nullptr)) return false;
  RECT r;
  GetWindowRect(m_hWnd, &r);
  return m_list.Create(m_hWnd, r);
}

// Reset also drops the old selection and scroll position, so no earlier index is applied to the
// new words.
void CMultiThinkWnd::SetWords(const std::vector<std::string>& words) {
  m_list.Reset();
  for (const std::string& w : words) m_list.AddString(w);
}

bool CMultiThinkWnd::ShowBesideOwner() {
  RECT popup, owner = {0, 0, 0, 0}, desktop;
  GetWindowRect(m_hWnd, &popup);
  if (m_owner) GetWindowRect(m_owner, &owner);
  GetWindowRect(GetDesktopWindow(), &desktop);
  const Spot at = PlaceBesideOwner(fw::FromRECT(popup), fw::FromRECT(owner), fw::FromRECT(desktop));
  return SetWindowPos(m_hWnd, HWND_TOPMOST, at.x, at.y, 0, 0,
                      SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW) != 0;
}

void CMultiThinkWnd::Hide() {
  ShowWindow(m_hWnd, SW_HIDE);
}

void CMultiThinkWnd::Deliver() {
  std::string word;
  if (!m_list.SelectedText(word)) return;
  // Longer words than the pending text holds stop before the character that would not fit.
  size_t keep = 0;
  while (size_t n = CharacterBytes(word, keep)) {
    if (keep + n > kPendingBytes) break;
    keep += n;
  }
  m_pending.assign(word, 0, keep);
  while (size_t n = CharacterBytes(m_pending, 0)) {
    char text[3];
    NotificationText(m_pending.data(), n, text);
    m_pending.erase(0, n);
    SendMessageA(m_target, m_message, UMN_LIBRARY_CHAR, LibraryCharParam(text));
  }
  m_pending.clear();
}

LRESULT CMultiThinkWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && LOWORD(wParam) == WORDCHAIN_POPUP_LIST &&
      HIWORD(wParam) == CPseudoListBox::kPickCode) {
    Deliver();
    return 0;
  }
  return CPopupWnd::WindowProc(msg, wParam, lParam);
}

}  // namespace scv::wordchain
