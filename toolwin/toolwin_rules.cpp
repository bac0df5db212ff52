#include "toolwin_rules.h"

#include <algorithm>
#include <cstdio>

namespace toolwin {

// Divides the text into near-equal lines: 60 bytes make 60 / 25 + 1 = 3 lines of 20.
int HintWrapBytes(int textBytes) {
  if (textBytes <= 0) return 0;
  return textBytes / (textBytes / 25 + 1);
}

HintBalloon LayoutHintBalloon(int pointerX, const scv::Rect& button, int textWidth, int textHeight,
                              const scv::Rect& desktop) {
  HintBalloon b{};
  const bool tall = textHeight > 64;
  const int T = tall ? 32 : 16;
  const int M = tall ? 16 : 8;
  const int W = textWidth + M;
  const int H = textHeight + T + 4;
  b.tail = T;
  b.corner = M;

  // Never past the desktop's right edge, never left of 0; a balloon wider than the desktop
  // starts at 0 and runs past the right edge.
  int x = std::min(pointerX, desktop.right - W);
  if (x < 0) x = 0;
  int y = button.bottom + 10;
  b.above = y > desktop.bottom - H;
  if (b.above) y = button.top - H - 10;
  b.window = {x, y, x + W + 1, y + H + 1};

  const int rx = pointerX - x;
  int baseY, tipY;
  if (b.above) {
    b.body = {0, 0, W, H - T + 1};
    baseY = H - T;
    tipY = H;
  } else {
    b.body = {0, T, W, H};
    baseY = T;
    tipY = 0;
  }
  if (rx < W / 2) {
    const int a = std::max(rx + T + 8, M / 2);
    b.baseA = {a, baseY};
    b.baseB = {a + M, baseY};
    b.tip = {rx + 8, tipY};
  } else {
    const int base = std::min(rx - M - T, W - M / 2);
    b.baseA = {base + M, baseY};
    b.baseB = {base, baseY};
    b.tip = {rx - 8, tipY};
  }
  b.text = {b.body.left + M / 2, b.body.top + 2, b.body.right - M / 2, b.body.bottom - 2};
  return b;
}

ClassStep DecideClassStep(const ClassAttributes* existing, const ClassAttributes& wanted) {
  if (!existing) return ClassStep::Register;
  return *existing == wanted ? ClassStep::Reuse : ClassStep::ReplaceIfUnused;
}

// Style 0x800 without handles gives "Afx:800:0:0:0".
std::string GeneratedClassName(const ClassAttributes& a) {
  char name[64];
  std::snprintf(name, sizeof name, "Afx:%x:%x:%x:%x", a.style, static_cast<unsigned>(a.cursor),
                static_cast<unsigned>(a.brush), static_cast<unsigned>(a.icon));
  return name;
}

void DragMove::KeepWithin(const scv::Rect& corners) {
  bounds_ = corners;
  bounded_ = true;
}

void DragMove::Press(Spot corner, Spot pointer) {
  corner_ = corner;
  pointer_ = pointer;
  active_ = true;
}

Spot DragMove::Bounded(Spot corner) const {
  if (!bounded_) return corner;
  return {std::max(bounds_.left, std::min(corner.x, bounds_.right)),
          std::max(bounds_.top, std::min(corner.y, bounds_.bottom))};
}

Spot DragMove::Follow(Spot pointer) {
  const Spot to = Bounded({corner_.x + pointer.x - pointer_.x, corner_.y + pointer.y - pointer_.y});
  if (from_ == From::kLastStep) {
    corner_ = to;
    pointer_ = pointer;
  }
  return to;
}

}  // namespace toolwin
