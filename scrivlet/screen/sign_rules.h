// The signature window's rules: what a hook record does to the signature (consumed or passed,
// which smooth curve it draws), the curve through the midpoints of the last three points, the
// area the written signature covers and the picture as rich text. CSignWnd draws and sends what
// these compute.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hook_messages.h"
#include "writing/ink_rules.h"
#include "writing/ink_store.h"

namespace scv {

struct SignPoint {
  int x, y;
  bool operator==(const SignPoint& o) const { return x == o.x && y == o.y; }
};

// The signature as a rich-text document holding one picture: a packed device-independent bitmap
// (header and rows) of `widthPx` x `heightPx` pixels, shown at that size on a screen of
// `pixelsPerInch`. Rich-text editors paste this with its size, where some of them show a bare
// bitmap or metafile as nothing.
std::string PictureRtf(const std::vector<uint8_t>& packedDib, int widthPx, int heightPx,
                       int pixelsPerInch);

// The polyline of one curve piece: from the midpoint of A and B, bent towards B, to the midpoint
// of B and C (12 points: the start midpoint, 10 from s = 0 to 0.9, of which the first is the
// start again, then the end midpoint).
std::vector<SignPoint> SignCurve(SignPoint a, SignPoint b, SignPoint c);

// One curve to draw with one pen, on the screen and into the picture.
struct SignStroke {
  std::vector<SignPoint> points;
  int width;
  uint32_t colour;
};

struct SignPen {
  int brushPen;
  uint32_t penColor;
};

class SignatureInk {
 public:
  enum { kMargin = 10 };
  // A mouse record (client and non-client messages alike). `overOwnWindow`: the point lies on one
  // of the program's windows; `dragging`: the signature window itself is being moved. Returns 1
  // when the record is the signature's and must not reach the window below; curves to draw go to
  // `out`.
  int OnRecord(uint32_t message, int x, int y, bool overOwnWindow, bool dragging,
               const SignPen& pen, std::vector<SignStroke>& out);
  // The window is dragged: the width rule starts afresh.
  void RestartWidth() { m_previousWidth = 0; }
  // Forgets the ink (after sending or clearing).
  void Clear();

  bool HasInk() const { return !IsEmptyInkRect(m_bounds); }
  bool PenDown() const { return m_penDown; }
  // The area the signature covers: its points with the margin around them (empty without ink).
  Rect Area() const;
  // The area as it is sent and erased: widened by the pen width and kept on the desktop.
  Rect SentArea(int penWidth, int desktopWidth, int desktopHeight) const;

 private:
  bool m_penDown = false;
  SignPoint m_a = {0, 0}, m_b = {0, 0}, m_c = {0, 0};
  Rect m_bounds = kEmptyInkRect;
  int m_previousWidth = 0;
  InkColourCycle m_colours;
};

}  // namespace scv
