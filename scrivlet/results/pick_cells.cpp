/*
 * Limits how much of a string a pick bar shows and maps pointer positions to cells.
 */
#include "pick_cells.h"

namespace scv {

int PickBarShownBytes(size_t length) {
  return length > kPickBarMaxBytes ? kPickBarMaxBytes : static_cast<int>(length);
}

int PickHotCell(int x, int cell, int shownBytes, bool tracking) {
  // With cell 20 and 22 bytes shown, x from 1 to 220 gives cells 0 to 10; an odd last byte forms
  // no cell.
  if (!tracking || cell <= 0 || x < 1 || x > cell * (shownBytes / 2)) return -1;
  return (x - 1) / cell;
}

}  // namespace scv
