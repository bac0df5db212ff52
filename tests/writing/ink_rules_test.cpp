// The ink's width rule and colour cycle, and the writing boxes' layout, from worked examples.
#include "writing/ink_rules.h"

#include <gtest/gtest.h>

using namespace scv;

TEST(InkRules, WidthThinsFastSegmentsAndSmoothsWithThePreviousOne) {
  const struct {
    int k;
    double d;
    int previous, width;
  } cases[] = {
      {16, 0, 0, 16}, {16, 1, 0, 15},   {16, 13, 0, 3},   {16, 40, 0, 3},
      {15, 1, 0, 14}, {15, 12.9, 0, 3}, {16, 13, 15, 10},  // sqrt(117)
  };
  for (const auto& c : cases) EXPECT_EQ(InkWidth(c.k, c.d, c.previous), c.width) << c.d;
}

TEST(InkRules, PenTypesAndTheColourCycle) {
  InkColourCycle cycle;
  int previous = 0;
  // A simple pen keeps its width whatever the speed, but the width rule still runs.
  EXPECT_EQ(InkPenFor(0, 2, 0x123456, 16, 30, previous, cycle).width, 2);
  EXPECT_EQ(previous, 3);
  previous = 0;
  EXPECT_EQ(InkPenFor(1, 2, 0x123456, 16, 0, previous, cycle).width, 16);

  InkColourCycle colours;
  const uint32_t first[] = {0xFF00FF, 0xFF00CD, 0xFF009B, 0xFF0069,
                            0xFF0037, 0xFF0005, 0xFF0000, 0xFF3200};
  for (uint32_t c : first) EXPECT_EQ(colours.Next(), c);
  // Green rises to 255, then blue falls.
  for (int i = 0; i < 4; ++i) colours.Next();
  EXPECT_EQ(colours.Next(), 0xFFFF00u);
  EXPECT_EQ(colours.Next(), 0xCDFF00u);
}

TEST(InkRules, PenTypesBeyondTwoAreTheChangingColourBrush) {
  // Any pen type but the simple pen and the one-colour brush draws the changing-colour brush.
  for (int type : {2, 3, 7, -1}) {
    InkColourCycle cycle;
    int previous = 0;
    const InkPen pen = InkPenFor(type, 2, 0x123456, 15, 1, previous, cycle);
    EXPECT_EQ(pen.width, 14) << type;
    EXPECT_EQ(pen.colour, 0xFF00FFu) << type;
    EXPECT_EQ(InkPenFor(type, 2, 0x123456, 15, 1, previous, cycle).colour, 0xFF00CDu) << type;
  }
}

TEST(InkRules, TheErasedAreaReachesAsFarAsTheWidestPen) {
  const Rect ink = {100, 200, 300, 400};
  const struct {
    int widest, penWidth;
    Rect area;
  } cases[] = {
      {14, 2, {86, 186, 314, 414}},  // a brush: its widest segment, not the pen width
      {2, 2, {98, 198, 302, 402}},   // the simple pen
      {0, 5, {95, 195, 305, 405}},   // never less than the pen width
      {15, 1, {85, 185, 315, 415}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErasedInkArea(ink, c.widest, c.penWidth, 1024, 768), c.area) << c.widest;
  // Within the desktop.
  EXPECT_EQ(ErasedInkArea({5, 3, 1020, 760}, 15, 2, 1024, 768), (Rect{0, 0, 1024, 768}));
}

TEST(InkRules, APauseOfThePaceOrLongerEndsTheCharacter) {
  struct Case {
    uint32_t up, down;
    int pace;
    bool ends;
  } cases[] = {
      {1000, 1199, 200, false},      {1000, 1200, 200, true}, {1000, 1210, 200, true},
      {1000, 1250, 200, true},       {1000, 1400, 200, true}, {1000, 2999, 2000, false},
      {0xFFFFFF9Cu, 100, 200, true},                           // the clock wrapped: 200 ms
      {0xFFFFFF9Cu, 99, 200, false}, {1000, 900, 200, false},  // a clock that went back: at once
  };
  for (const Case& c : cases)
    EXPECT_EQ(PauseEndsCharacter(c.up, c.down, c.pace), c.ends) << c.up << " " << c.down;
}

TEST(InkRules, BoxLayoutOfA300PixelClientArea) {
  const struct {
    int n;
    std::vector<int> lefts, rights;
  } cases[] = {{1, {0}, {298}}, {2, {0, 151}, {149, 300}}, {3, {0, 101, 202}, {99, 200, 301}}};
  for (const auto& c : cases) {
    const std::vector<Rect> boxes = LayoutWritingBoxes(300, 280, 2, c.n);
    ASSERT_EQ(boxes.size(), static_cast<size_t>(c.n));
    for (int i = 0; i < c.n; ++i) {
      EXPECT_EQ(boxes[i].left, c.lefts[i]);
      EXPECT_EQ(boxes[i].right, c.rights[i]);
      EXPECT_EQ(boxes[i].bottom, 280);
    }
  }
  EXPECT_EQ(WritingBoxColour(15), 0xC0C0C0u);
  EXPECT_EQ(WritingBoxColour(9), 0x0000FFu);
}
