// The pick bars' cells: how much of a string a bar shows and which cell is under the pointer.
#include "results/pick_cells.h"

#include <gtest/gtest.h>

using scv::PickBarShownBytes;
using scv::PickHotCell;

TEST(PickCells, ABarShowsAtMostElevenUnits) {
  EXPECT_EQ(PickBarShownBytes(54), 22);  // 27 units
  EXPECT_EQ(PickBarShownBytes(22), 22);
  EXPECT_EQ(PickBarShownBytes(6), 6);
  EXPECT_EQ(PickBarShownBytes(0), 0);
}

TEST(PickCells, HotCellFollowsThePointerWithinTheShownString) {
  const int c = 16;
  const struct {
    int x, shown;
    bool tracking;
    int hot;
  } cases[] = {
      {1, 22, true, 0},    {16, 22, true, 0},   {17, 22, true, 1},
      {176, 22, true, 10}, {177, 22, true, -1},  // past the eleventh cell
      {40, 4, true, -1},                         // beyond a two-unit string
      {32, 4, true, 1},    {10, 4, false, -1},  {10, 0, true, -1},
      {0, 22, true, -1},   {-20, 22, true, -1},
  };
  for (const auto& k : cases)
    EXPECT_EQ(PickHotCell(k.x, c, k.shown, k.tracking), k.hot)
        << "x " << k.x << " shown " << k.shown;
  EXPECT_EQ(scv::PickCellLeft(3, c), 49);
}
