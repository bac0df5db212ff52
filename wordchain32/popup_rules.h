// The rules of the association popup that need no window: where it stands beside its owner, which
// row lies under a point, how far the list scrolls, and how a picked word is cut into the
// character notifications. The popup and its list (think_wnd) act on what these compute.
#pragma once
#include <string>

#include "scv_rect.h"

namespace scv::wordchain {

struct Spot {
  int x, y;
  bool operator==(const Spot& o) const { return x == o.x && y == o.y; }
};

// The popup's top-left corner: left of the owner, its right edge on the owner's left edge, or at
// the owner's right edge when there is no room on the left; level with the owner's top, or with
// its bottom edge when the popup would not fit below the owner's top.
Spot PlaceBesideOwner(const Rect& popup, const Rect& owner, const Rect& desktop);

// For a host that must keep one area visible (the writing box): the popup's place beside the
// owner if it leaves `keepClear` uncovered, else the first of these that does and lies on the
// desktop: the owner's other side, below, above, left of and right of `keepClear`. When none
// does, the place beside the owner.
Spot PlaceClearOf(const Rect& popup, const Rect& owner, const Rect& keepClear, const Rect& desktop);

enum { kRowHeight = 18 };

// The row under client y when `top` is the first visible row; -1 when there is none.
int RowUnderPoint(int top, int y, int count);

// Rows per page of a list `clientHeight` pixels high.
inline int RowsPerPage(int clientHeight) {
  return clientHeight / kRowHeight;
}

// The scroll requests of the list, as a scroll bar sends them.
enum class Scroll { kLineUp, kLineDown, kPageUp, kPageDown, kTop, kBottom, kThumb, kEnd };

// The new top row after a scroll request: kThumb takes `position`; the result stays within
// 0..count - 1 (0 for an empty list), so the last item can become the top row but no further.
int ScrollTop(int top, Scroll request, int position, int rowsPerPage, int count);

// Whether the list needs its scroll bar: its rows are taller than the client area.
inline bool NeedsScrollBar(int count, int clientHeight) {
  return kRowHeight * count > clientHeight;
}

// The first character of `text`: a byte below 0x80 is one character, a byte of 0x80 or above
// starts a two-byte one. 0 at the end of the text, and for a lead byte without its trail byte
// (well-formed data never ends so): such a half character is never sent.
size_t CharacterBytes(const std::string& text, size_t at);

// The 3-byte text of a character notification: a double-byte character and a zero, or a
// single byte, a blank and a zero. `out` receives the three bytes.
void NotificationText(const char* character, size_t bytes, char (&out)[3]);

}  // namespace scv::wordchain
