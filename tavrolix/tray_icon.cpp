#include "tray_icon.h"

#include <shellapi.h>

#include "fw_gdi.h"

namespace tvx {

namespace {
constexpr UINT kIconId = 1;
constexpr UINT kCallback = WM_APP + 77;  // the shell's notification to the owner
}  // namespace

TrayIcon::TrayIcon(HWND owner, UINT message, UINT_PTR timerId)
    : m_owner(owner), m_message(message), m_timerId(timerId) {}

TrayIcon::~TrayIcon() {
  SetActive(false);
  for (HICON icon : m_icons) DestroyIcon(icon);
}

bool TrayIcon::Notify(DWORD action) {
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = m_owner;
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_TIP | (m_icons.empty() ? 0 : NIF_ICON);
  data.uCallbackMessage = kCallback;
  if (!m_icons.empty()) data.hIcon = m_icons[m_step % m_icons.size()];
  lstrcpynA(data.szTip, m_hint.c_str(), sizeof data.szTip);
  return Shell_NotifyIconA(action, &data) != FALSE;
}

void TrayIcon::SetActive(bool active) {
  if (active == m_active) return;
  m_active = active;
  if (active) {
    m_step = 0;
    Notify(NIM_ADD);
    if (m_icons.size() > 1) SetTimer(m_owner, m_timerId, 1000, nullptr);
  } else {
    KillTimer(m_owner, m_timerId);
    Notify(NIM_DELETE);
  }
}

bool TrayIcon::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER && wParam == m_timerId) {
    if (m_active && !m_icons.empty()) {
      m_step = (m_step + 1) % m_icons.size();
      Notify(NIM_MODIFY);
    }
    return true;
  }
  if (msg == kCallback && wParam == kIconId) {
    switch (LOWORD(lParam)) {
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN: {
        POINT pt;
        GetCursorPos(&pt);
        PostMessageA(m_owner, m_message, LOWORD(lParam), MAKELPARAM(pt.x, pt.y));
        break;
      }
    }
    return true;
  }
  return false;
}

HICON MakePenIcon(int frame, int size) {
  fw::ClientDC screen(nullptr);
  fw::MemoryDC dc(screen);
  fw::Bitmap color(CreateCompatibleBitmap(screen, size, size));
  fw::Bitmap mask(CreateBitmap(size, size, 1, 1, nullptr));
  {
    fw::SelectGuard keep(dc, color);
    RECT all{0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // A pen lying from the lower left to the upper right, its nib blinking between frames.
    fw::Pen body(CreatePen(PS_SOLID, size / 6 + 1, RGB(0, 0, 160)));
    fw::Pen nib(CreatePen(PS_SOLID, size / 8 + 1, frame % 2 ? RGB(255, 0, 0) : RGB(255, 200, 0)));
    {
      fw::SelectGuard p(dc, body);
      MoveToEx(dc, size / 3, size - size / 3, nullptr);
      LineTo(dc, size - 2, 1);
    }
    fw::SelectGuard p(dc, nib);
    MoveToEx(dc, 1, size - 2, nullptr);
    LineTo(dc, size / 3, size - size / 3);
  }
  {
    // Mask: white (transparent) where the colour bitmap stayed black.
    fw::MemoryDC mdc(screen);
    fw::SelectGuard keepMask(mdc, mask);
    fw::SelectGuard keepColor(dc, color);
    // Copying colour to monochrome turns pixels of the source's background colour white and the
    // rest black, so black has to be set here for the pen to become the opaque part.
    SetBkColor(dc, RGB(0, 0, 0));
    BitBlt(mdc, 0, 0, size, size, dc, 0, 0, SRCCOPY);
  }
  ICONINFO info{TRUE, 0, 0, mask, color};
  return CreateIconIndirect(&info);
}

}  // namespace tvx
