// The one rectangle of the program's rules: four edges in pixels. Left and top lie inside; right
// and bottom lie outside, as in window and client rectangles, unless a use says otherwise (the
// bar's button places keep them inside). The windows convert to and from RECT at their edge
// (fw_rect.h).
#pragma once

namespace scv {

struct Rect {
  int left, top, right, bottom;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // Right and bottom outside.
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const Rect& o) const { return !(*this == o); }
};

}  // namespace scv
