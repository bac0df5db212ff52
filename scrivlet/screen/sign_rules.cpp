#include "screen/sign_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace scv {

std::string PictureRtf(const std::vector<uint8_t>& packedDib, int widthPx, int heightPx,
                       int pixelsPerInch) {
  // Twips: 1440 to the inch.
  const long goalW = pixelsPerInch > 0 ? widthPx * 1440L / pixelsPerInch : 0;
  const long goalH = pixelsPerInch > 0 ? heightPx * 1440L / pixelsPerInch : 0;
  std::string rtf = "{\\rtf1\\ansi{\\pict\\dibitmap0\\picw" + std::to_string(widthPx) + "\\pich" +
                    std::to_string(heightPx) + "\\picwgoal" + std::to_string(goalW) + "\\pichgoal" +
                    std::to_string(goalH) + "\n";
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < packedDib.size(); ++i) {
    rtf += kHex[packedDib[i] >> 4];
    rtf += kHex[packedDib[i] & 15];
    if (i % 64 == 63) rtf += '\n';
  }
  rtf += "}}";
  return rtf;
}

std::vector<SignPoint> SignCurve(SignPoint a, SignPoint b, SignPoint c) {
  const float sx = (a.x + b.x) / 2.0f, sy = (a.y + b.y) / 2.0f;
  const float vx = static_cast<float>(b.x - a.x), vy = static_cast<float>(b.y - a.y);
  const float qx = static_cast<float>(a.x + c.x - 2 * b.x) / 2.0f;
  const float qy = static_cast<float>(a.y + c.y - 2 * b.y) / 2.0f;
  std::vector<SignPoint> points;
  points.push_back({static_cast<int>(sx), static_cast<int>(sy)});
  float s = 0.0f;
  for (int i = 0; i < 10; ++i, s += 0.1f)
    points.push_back(
        {static_cast<int>(sx + s * vx + s * s * qx), static_cast<int>(sy + s * vy + s * s * qy)});
  points.push_back({static_cast<int>((b.x + c.x) / 2.0f), static_cast<int>((b.y + c.y) / 2.0f)});
  return points;
}

int SignatureInk::OnRecord(uint32_t message, int x, int y, bool overOwnWindow, bool dragging,
                           const SignPen& pen, std::vector<SignStroke>& out) {
  if (dragging || (!m_penDown && overOwnWindow)) return 0;
  switch (message) {
    case kHookLButtonDown:
    case kHookNcLButtonDown:
      WidenInkRect(m_bounds, x, y);
      m_penDown = true;
      m_a = m_b = {0, 0};
      m_c = {x, y};
      return 1;
    case kHookMouseMove:
    case kHookNcMouseMove: {
      // Moves pass on to the window below even while writing: the pen's own press and release
      // are withheld from it, and a withheld move would stop the pointer itself.
      if (!m_penDown) return 0;
      WidenInkRect(m_bounds, x, y);
      if (std::abs(x - m_c.x) + std::abs(y - m_c.y) > 1) {
        m_a = m_b;
        m_b = m_c;
        m_c = {x, y};
      }
      if (m_a.x != 0 && m_a.y != 0) {
        const double d =
            std::hypot(static_cast<double>(m_c.x - m_a.x), static_cast<double>(m_c.y - m_a.y));
        m_previousWidth = InkWidth(kInkWidthScreen, d, m_previousWidth);
        out.push_back({SignCurve(m_a, m_b, m_c), m_previousWidth,
                       pen.brushPen == 2 ? m_colours.Next() : pen.penColor});
      }
      return 0;
    }
    case kHookLButtonUp:
    case kHookNcLButtonUp:
      if (!m_penDown) return 0;
      WidenInkRect(m_bounds, x, y);
      m_penDown = false;
      return 1;
    default:
      return 0;
  }
}

void SignatureInk::Clear() {
  m_bounds = kEmptyInkRect;
}

Rect SignatureInk::Area() const {
  if (!HasInk()) return kEmptyInkRect;
  return {m_bounds.left - kMargin, m_bounds.top - kMargin, m_bounds.right + kMargin,
          m_bounds.bottom + kMargin};
}

Rect SignatureInk::SentArea(int penWidth, int desktopWidth, int desktopHeight) const {
  if (!HasInk()) return kEmptyInkRect;
  const Rect a = Area();
  return {std::max(0, a.left - penWidth), std::max(0, a.top - penWidth),
          std::min(desktopWidth, a.right + penWidth), std::min(desktopHeight, a.bottom + penWidth)};
}

}  // namespace scv
