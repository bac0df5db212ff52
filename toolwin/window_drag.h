// CWindowDrag: a window moved with the pointer, the Win32 side of toolwin::DragMove. Begin takes
// the capture for the window pressed and notes where the window to move stands (the pressed one,
// or another, such as the main window a bar sits in); End gives the capture back. The windows
// place the moved window themselves, each with its own z-order and repaint.
#pragma once
#include <windows.h>

#include "toolwin_rules.h"

namespace toolwin {

class CWindowDrag {
 public:
  explicit CWindowDrag(DragMove::From from = DragMove::From::kPress) : m_rule(from) {}
  // The corners the moved window may take (screen coordinates, edges included).
  void KeepWithin(const scv::Rect& corners) { m_rule.KeepWithin(corners); }
  // `screen`: the pointer at the press.
  void Begin(HWND pressed, HWND moved, POINT screen) {
    SetCapture(pressed);
    RECT r;
    GetWindowRect(moved, &r);
    m_width = r.right - r.left;
    m_height = r.bottom - r.top;
    m_rule.Press({r.left, r.top}, {screen.x, screen.y});
    m_press = screen;
  }
  // Whether the pointer left the spot of the press.
  bool Moved(POINT screen) const { return screen.x != m_press.x || screen.y != m_press.y; }
  // Where the moved window's top-left corner goes for the pointer at `screen`.
  POINT Follow(POINT screen) {
    const Spot s = m_rule.Follow({screen.x, screen.y});
    return POINT{s.x, s.y};
  }
  void End() {
    m_rule.Release();
    ReleaseCapture();
  }
  // The capture went elsewhere, or the button came up where this window did not see it.
  void Cancel() { m_rule.Release(); }
  bool Active() const { return m_rule.Active(); }
  // The moved window's size at the press.
  int Width() const { return m_width; }
  int Height() const { return m_height; }

 private:
  DragMove m_rule;
  POINT m_press = {0, 0};
  int m_width = 0, m_height = 0;
};

}  // namespace toolwin
