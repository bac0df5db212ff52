#include "bar/fly_bar.h"

#include "app_settings.h"

namespace scv {

CFlyBar::CFlyBar(CAppSettings& settings) : m_settings(settings) {}

CFlyBar::~CFlyBar() {
  // The buttons go with their windows, before the bar's own, which goes while the bar still
  // handles its last messages (what a derived bar owns has gone with its members).
  m_items.clear();
  DestroyWindow();
}

// Items of type 0, and those after a failed Create, hold a button object without a window; callers
// get null for them.
toolwin::CHintBmpButton* CFlyBar::Button(int index) const {
  if (index < 0 || index >= ItemCount()) return nullptr;
  toolwin::CHintBmpButton* b = m_items[index].button.get();
  return b && b->GetSafeHwnd() ? b : nullptr;
}

void CFlyBar::LayOut() {
  m_items.clear();
  m_offered = ParseWholeList(m_settings.buttonIndexWhole);
  const BarList list = ParseShownList(m_settings.buttonIndex);
  m_layoutType = 0;
  const int side = BarButtonSide(m_settings.buttonSize);
  const int margin = BarMargin(m_settings.borderFlag, m_settings.buttonSize);
  const std::vector<BarItemPlace> places = LayOutBar(list, side, margin);
  m_items.resize(list.count);
  for (int i = 0; i < list.count; ++i) {
    m_items[i].type = list.types[i];
    m_items[i].button.reset(new toolwin::CHintBmpButton);
  }
  for (int i = 0; i < list.count; ++i) {
    if (!places[i].has) continue;
    const Rect& p = places[i].rect;
    const RECT r = {p.left, p.top, p.right + 1, p.bottom + 1};
    if (!m_items[i].button->Create(BarButtonName(m_items[i].type),
                                   WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, m_hWnd,
                                   kFirstButtonId + i))
      break;
    RefreshButton(i);
  }
}

void CFlyBar::RefreshButton(int index) {
  toolwin::CHintBmpButton* b = Button(index);
  if (!b) return;
  const BarButtonLook look = LookOfButton(m_items[index].type, m_settings.penState);
  b->SetHint(1, static_cast<UINT>(look.hintId));
  // The re-recognition button's picture says whether there is a character to recognise again.
  if (m_items[index].type == BAR_RERECOGNISE)
    b->LoadBitmaps("zhuagnu", "zhagnu");
  else
    b->LoadBitmaps(look.bitmap.c_str(), nullptr);
  b->EnableHints(m_settings.displayHint);
  InvalidateRect(*b, nullptr, TRUE);
}

void CFlyBar::FollowDrag() {
  const POINT to = m_drag.Follow(toolwin::MessageScreenPoint());
  MoveWindow(m_hWnd, to.x, to.y, m_drag.Width(), m_drag.Height(), TRUE);
}

void CFlyBar::SaveBarPosition() {
  RECT r;
  GetWindowRect(m_hWnd, &r);
  m_settings.SaveBarPosition(r.left, r.top, m_layoutType);
}

void CFlyBar::OnCreated() {
  CPopupWnd::OnCreated();
  LayOut();
  // Nothing has been sent to recognise again yet: pressed now, its Backspace would take a
  // character of the user's own.
  if (HWND again = GetDlgItem(m_hWnd, kRerecogniseButtonId)) EnableWindow(again, FALSE);
}

LRESULT CFlyBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      if (id >= kFirstButtonId && id < kFirstButtonId + kCommandButtons) {
        OnBarButton(static_cast<int>(id - kFirstButtonId));
        return 0;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      m_drag.Begin(m_hWnd, m_hWnd, toolwin::MessageScreenPoint());
      SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      break;  // the base hands the foreground back and keeps the capture
    case WM_MOUSEMOVE:
      // A drag whose button-up went elsewhere (the capture was taken away) ends here.
      if (m_drag.Active() && !(wParam & MK_LBUTTON)) m_drag.Cancel();
      if (m_drag.Active()) {
        FollowDrag();
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (m_drag.Active()) {
        FollowDrag();  // where the button came up
        m_drag.End();
      }
      break;
    case WM_CLOSE:
      SaveBarPosition();
      break;
    case WM_DESTROY:
      m_items.clear();
      break;
  }
  return CPopupWnd::WindowProc(msg, wParam, lParam);
}

}  // namespace scv
