// CSelectBar: a one-row strip of character cells (candidate, association and symbol bars of the
// result board). It shows a string of two-byte units, lights the cell under the pointer and
// reports the unit picked with a click to its parent; pressing and dragging moves the main window.
#pragma once
#include <windows.h>

#include <string>

#include "popup_wnd.h"
#include "resource.h"
#include "window_drag.h"

namespace scv {

class CSelectBar : public toolwin::CPopupWnd {
 public:
  // `frameStyle` 0 draws a sunken frame, -1 none.
  explicit CSelectBar(int frameStyle = 0);

  bool Create(HWND parent, UINT id, const RECT& rect);
  // Shows `text` (GBK two-byte units; null empties the bar). The bar keeps its own copy: the
  // caller's buffer may change or go while the bar still shows it.
  void SetText(const char* text);
  void SetHotColours(COLORREF background, COLORREF text);

  int HotIndex() const { return m_hot; }
  const std::string& Text() const { return m_text; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc);
  void OnMove(POINT p);
  void RepaintCell(int index);
  HWND MainWindow() const;

  int m_frameStyle;
  std::string m_text;  // at most 22 bytes
  int m_hot = -1;
  bool m_tracking = false;
  COLORREF m_hotBack = 0xFF0000, m_hotText = 0xFFFFFF;
  toolwin::CWindowDrag m_drag;  // a press, which moves the main window at its release
};

}  // namespace scv
