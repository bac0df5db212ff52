// The cell arithmetic of the one-row pick bars (candidates, association characters, symbols):
// which part of a string a bar shows and which cell the pointer is over.
#pragma once
#include <cstddef>

namespace scv {

// A bar shows at most 11 two-byte units.
enum { kPickBarMaxBytes = 22 };

// How many bytes of a string of `length` bytes a bar shows.
int PickBarShownBytes(size_t length);

// Left edge of cell `index` for cells of side `cell`; cells start one pixel in, for the frame.
inline int PickCellLeft(int index, int cell) {
  return cell * index + 1;
}

// The cell under the pointer at client x, or -1: only while the bar tracks the pointer, and
// never a cell beyond the shown string.
int PickHotCell(int x, int cell, int shownBytes, bool tracking);

}  // namespace scv
