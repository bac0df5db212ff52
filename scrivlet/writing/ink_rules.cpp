#include "ink_rules.h"

#include <algorithm>
#include <cmath>

namespace scv {

int InkWidth(int k, double distance, int previousWidth) {
  int w = k - static_cast<int>(distance);
  if (w < 3) w = 3;
  // Root mean square of both widths: k 16 and distance 4.7 give 12, and with a previous width of 6
  // the result is sqrt(90), cut to 9.
  if (previousWidth != 0)
    w = static_cast<int>(std::sqrt((w * w + previousWidth * previousWidth) * 0.5));
  return w;
}

uint32_t InkColourCycle::Next() {
  const uint32_t colour = static_cast<uint32_t>(m_rgb[0]) | static_cast<uint32_t>(m_rgb[1]) << 8 |
                          static_cast<uint32_t>(m_rgb[2]) << 16;
  int& c = m_rgb[m_phase];
  c += m_decreasing ? -m_step : m_step;
  // Red starts at 255 and falls by 50 to 5; the next step, -45, is clamped to 0, the direction
  // turns and green starts to climb.
  if (c < 0 || c > 255) {
    c = c < 0 ? 0 : 255;
    m_decreasing = !m_decreasing;
    m_phase = (m_phase + 1) % 3;
  }
  return colour;
}

InkPen InkPenFor(int brushPen, int penWidth, uint32_t penColour, int k, double distance,
                 int& previousWidth, InkColourCycle& cycle) {
  previousWidth = InkWidth(k, distance, previousWidth);
  switch (brushPen) {
    case 0:
      return {penWidth, penColour};
    case 1:
      return {previousWidth, penColour};
    default:
      return {previousWidth, cycle.Next()};
  }
}

Rect ErasedInkArea(const Rect& ink, int widestPen, int penWidth, int desktopWidth,
                   int desktopHeight) {
  const int margin = std::max(widestPen, penWidth);
  return {std::max(0, ink.left - margin), std::max(0, ink.top - margin),
          std::min(desktopWidth, ink.right + margin), std::min(desktopHeight, ink.bottom + margin)};
}

bool PauseEndsCharacter(uint32_t penUpTime, uint32_t penDownTime, int pace) {
  const uint32_t pause = penDownTime - penUpTime;
  // A "pause" of more than a day is a clock that went back: the pen came down again at once.
  return pause < 86400000u && pause >= static_cast<uint32_t>(pace < 0 ? 0 : pace);
}

std::vector<Rect> LayoutWritingBoxes(int width, int height, int gap, int count) {
  std::vector<Rect> boxes;
  if (count < 1) return boxes;
  const int w = (width - gap) / count;
  for (int i = 0; i < count; ++i) boxes.push_back({i * (w + gap), 0, i * (w + gap) + w, height});
  return boxes;
}

uint32_t WritingBoxColour(int index) {
  static const uint32_t kColours[16] = {0x000000, 0x400000, 0x004000, 0x000040, 0x800000, 0x008000,
                                        0x000080, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFF00FF,
                                        0xFFFF00, 0x408080, 0x800040, 0xC0C0C0};
  return index >= 0 && index < 16 ? kColours[index] : kColours[15];
}

}  // namespace scv
