#include "popup_rules.h"

#include <algorithm>

namespace scv::wordchain {

Spot PlaceBesideOwner(const Rect& popup, const Rect& owner, const Rect& desktop) {
  const int w = popup.right - popup.left + 1;
  const int h = popup.bottom - popup.top + 1;
  Spot s;
  s.x = owner.left < w ? owner.right : owner.left - w + 1;
  s.y = desktop.bottom - owner.top > h ? owner.top : owner.bottom - h + 1;
  return s;
}

namespace {

bool Overlaps(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Within(const Rect& a, const Rect& outer) {
  return a.left >= outer.left && a.top >= outer.top && a.right <= outer.right &&
         a.bottom <= outer.bottom;
}

}  // namespace

Spot PlaceClearOf(const Rect& popup, const Rect& owner, const Rect& keepClear,
                  const Rect& desktop) {
  const int w = popup.right - popup.left + 1;
  const int h = popup.bottom - popup.top + 1;
  const Spot beside = PlaceBesideOwner(popup, owner, desktop);
  const Spot otherSide = {beside.x == owner.right ? owner.left - w + 1 : owner.right, beside.y};
  const Spot choices[] = {beside,
                          otherSide,
                          {beside.x, keepClear.bottom},
                          {beside.x, keepClear.top - h},
                          {keepClear.left - w, beside.y},
                          {keepClear.right, beside.y}};
  for (const Spot& s : choices) {
    const Rect at = {s.x, s.y, s.x + w, s.y + h};
    if (!Overlaps(at, keepClear) && Within(at, desktop)) return s;
  }
  return beside;
}

int RowUnderPoint(int top, int y, int count) {
  // Integer division rounds toward zero, so without this test y = -5 would count as row `top`.
  if (y < 0) return -1;
  const int row = top + y / kRowHeight;
  return row >= 0 && row < count ? row : -1;
}

int ScrollTop(int top, Scroll request, int position, int rowsPerPage, int count) {
  switch (request) {
    case Scroll::kLineUp:
      top -= 1;
      break;
    case Scroll::kLineDown:
      top += 1;
      break;
    case Scroll::kPageUp:
      top -= rowsPerPage;
      break;
    case Scroll::kPageDown:
      top += rowsPerPage;
      break;
    case Scroll::kTop:
      top = 0;
      break;
    case Scroll::kBottom:
      top = count - 1;
      break;
    case Scroll::kThumb:
      top = position;
      break;
    case Scroll::kEnd:
      break;
  }
  // Must precede the clamp, which is undefined when its upper bound is below its lower one.
  if (count <= 0) return 0;
  return std::clamp(top, 0, count - 1);
}

size_t CharacterBytes(const std::string& text, size_t at) {
  if (at >= text.size()) return 0;
  if (static_cast<unsigned char>(text[at]) < 0x80) return 1;
  return at + 1 < text.size() ? 2 : 0;
}

void NotificationText(const char* character, size_t bytes, char (&out)[3]) {
  out[0] = character[0];
  out[1] = bytes == 2 ? character[1] : ' ';
  out[2] = '\0';
}

}  // namespace scv::wordchain
