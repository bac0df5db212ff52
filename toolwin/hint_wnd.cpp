#include "hint_wnd.h"

#include <cstring>

#include "fw_app.h"
#include "fw_gdi.h"
#include "popup_wnd.h"
#include "toolwin_rules.h"

namespace toolwin {

namespace {
const COLORREF kBalloonColour = 0xDCFFFF;

POINT Pt(const Spot& s) {
  return POINT{s.x, s.y};
}
}  // namespace

CHintWnd::CHintWnd() {
  static char className[64];
  const char* cls = RegisterClassInto(className, CS_SAVEBITS, nullptr, nullptr, nullptr, nullptr);
  HWND owner = nullptr;
  if (fw::CWinAppBase* app = fw::CWinAppBase::Current())
    if (fw::CWnd* main = app->GetMainWnd()) owner = main->GetSafeHwnd();
  CreateEx(WS_EX_TOPMOST, cls, "Hint", WS_POPUP, 0, 0, 0, 0, owner, nullptr);
}

CHintWnd::~CHintWnd() = default;

void CHintWnd::ShowHint(int pointerX, const RECT& button, const char* text) {
  if (!m_hWnd || !text) return;
  fw::ClientDC dc(m_hWnd);
  const int len = static_cast<int>(std::strlen(text));

  // Lines of about 25 bytes: the wrap width is that of the text's first bytes.
  SIZE first = {0, 0};
  GetTextExtentPoint32A(dc, text, HintWrapBytes(len), &first);
  RECT measured = {0, 0, first.cx, 0};
  DrawTextA(dc, text, len, &measured, DT_CALCRECT | DT_WORDBREAK);

  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  const HintBalloon b = LayoutHintBalloon(
      pointerX, Box{button.left, button.top, button.right, button.bottom}, measured.right,
      measured.bottom, Box{desktop.left, desktop.top, desktop.right, desktop.bottom});
  // Only the balloon itself is the window: nothing around the rounded corners and the tail is
  // painted, so the window's shape leaves it out.
  const POINT tail[3] = {Pt(b.baseA), Pt(b.baseB), Pt(b.tip)};
  HRGN shape = CreateRoundRectRgn(b.body.left, b.body.top, b.body.right + 1, b.body.bottom + 1,
                                  b.corner, b.corner);
  HRGN tailShape = CreatePolygonRgn(tail, 3, ALTERNATE);
  CombineRgn(shape, shape, tailShape, RGN_OR);
  DeleteObject(tailShape);
  SetWindowRgn(m_hWnd, shape, FALSE);  // the window owns the region from here on
  SetWindowPos(m_hWnd, HWND_TOP, b.window.left, b.window.top, b.window.right - b.window.left,
               b.window.bottom - b.window.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);

  {
    fw::Pen outline(CreatePen(PS_SOLID, 0, 0));
    fw::Brush fill(CreateSolidBrush(kBalloonColour));
    fw::Pen seam(CreatePen(PS_SOLID, 0, kBalloonColour));
    fw::SelectGuard keepPen(dc, outline);
    fw::SelectGuard keepBrush(dc, fill);
    Polygon(dc, tail, 3);
    RoundRect(dc, b.body.left, b.body.top, b.body.right, b.body.bottom, b.corner, b.corner);
    // The seam line removes the body's outline where the tail joins it.
    SelectObject(dc, seam);
    MoveToEx(dc, b.baseA.x, b.baseA.y, nullptr);
    LineTo(dc, b.baseB.x, b.baseB.y);
  }

  RECT textRect = {b.text.left, b.text.top, b.text.right, b.text.bottom};
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, 0);
  DrawTextA(dc, text, len, &textRect, DT_WORDBREAK);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

void CHintWnd::HideHint() {
  if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
}

}  // namespace toolwin
