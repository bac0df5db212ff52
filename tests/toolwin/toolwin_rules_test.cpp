// The balloon geometry of the hint window and the class registration rule, against worked
// examples.
#include "toolwin_rules.h"

#include <gtest/gtest.h>

using toolwin::Box;
using toolwin::ClassAttributes;
using toolwin::ClassStep;
using toolwin::HintBalloon;
using toolwin::LayoutHintBalloon;
using toolwin::Spot;

namespace {
// The whole screen area the balloon has to stay inside; the edge cases below follow from its 800 x
// 600.
const Box kDesktop = {0, 0, 800, 600};
}

TEST(HintBalloon, BelowTheButtonWithTheTailAtThePointer) {
  const HintBalloon b = LayoutHintBalloon(300, Box{280, 100, 320, 130}, 100, 16, kDesktop);
  EXPECT_EQ(b.tail, 16);
  EXPECT_EQ(b.corner, 8);
  EXPECT_FALSE(b.above);
  // The left edge is the pointer's x, and the top is 10 below the button: 130 + 10. The width is
  // 100 + 8 + 1, the height 16 for the text + 16 for the tail + 4 + 1.
  EXPECT_EQ(b.window, (Box{300, 140, 409, 177}));  // 109 x 37
  EXPECT_EQ(b.body, (Box{0, 16, 108, 36}));
  EXPECT_EQ(b.baseA, (Spot{24, 16}));
  EXPECT_EQ(b.baseB, (Spot{32, 16}));
  EXPECT_EQ(b.tip, (Spot{8, 0}));
  // The text keeps 4 pixels to the body's sides and 2 to its top and bottom.
  EXPECT_EQ(b.text, (Box{4, 18, 104, 34}));
}

TEST(HintBalloon, KeptInsideTheRightEdgeWithTheTailTurned) {
  const HintBalloon b = LayoutHintBalloon(790, Box{770, 100, 800, 130}, 100, 16, kDesktop);
  // Starting at 790 the balloon would end at 899, so it moves left to 800 - 108. The pointer is
  // now at 98 inside the window; the tip sits 8 left of it and the base further left, at 82 and
  // 74.
  EXPECT_EQ(b.window.left, 692);
  EXPECT_EQ(b.baseA, (Spot{82, 16}));
  EXPECT_EQ(b.baseB, (Spot{74, 16}));
  EXPECT_EQ(b.tip, (Spot{90, 0}));
}

TEST(HintBalloon, AboveTheButtonWhenThereIsNoRoomBelow) {
  const HintBalloon b = LayoutHintBalloon(300, Box{280, 560, 320, 590}, 100, 16, kDesktop);
  EXPECT_TRUE(b.above);
  // Below the button it would end at 590 + 10 + 37 = 637, past 600. Above, the top is 560 - 10 -
  // 36, the body comes first and the tail points down.
  EXPECT_EQ(b.window.top, 514);
  EXPECT_EQ(b.body, (Box{0, 0, 108, 21}));
  EXPECT_EQ(b.baseA, (Spot{24, 20}));
  EXPECT_EQ(b.tip, (Spot{8, 36}));
}

TEST(HintBalloon, TallTextGetsTheLargeTailAndCorners) {
  const HintBalloon b = LayoutHintBalloon(300, Box{280, 100, 320, 130}, 100, 65, kDesktop);
  EXPECT_EQ(b.tail, 32);
  EXPECT_EQ(b.corner, 16);
  EXPECT_EQ(b.window.bottom - b.window.top, 65 + 32 + 4 + 1);
  // 64 is not yet tall.
  EXPECT_EQ(LayoutHintBalloon(300, Box{280, 100, 320, 130}, 100, 64, kDesktop).tail, 16);
}

TEST(HintBalloon, WiderThanTheDesktopStartsAtZero) {
  const HintBalloon b = LayoutHintBalloon(300, Box{280, 100, 320, 130}, 900, 16, kDesktop);
  // Moving left far enough to fit would give a negative position, so the left edge stops at 0 and
  // the right one runs over.
  EXPECT_EQ(b.window.left, 0);
  EXPECT_EQ(b.window.right, 909);
}

TEST(HintBalloon, WrapWidthComesFromAboutTwentyFiveBytes) {
  const struct {
    int len, bytes;
  } cases[] = {{0, 0}, {10, 10}, {24, 24}, {25, 12}, {49, 24}, {60, 20}, {100, 20}};
  for (const auto& c : cases) EXPECT_EQ(toolwin::HintWrapBytes(c.len), c.bytes) << c.len;
}

TEST(WindowClasses, SameAttributesReuseOthersReplaceIfUnused) {
  const ClassAttributes grey = {0, 0x10, 0x20, 0};
  const struct {
    // Null stands for a name that is not registered yet. In the later rows one attribute at a time
    // differs, so each of the four is shown to count.
    const ClassAttributes* existing;
    ClassAttributes wanted;
    ClassStep step;
  } cases[] = {
      {nullptr, grey, ClassStep::Register},
      {&grey, grey, ClassStep::Reuse},
      {&grey, {0, 0x10, 0x21, 0}, ClassStep::ReplaceIfUnused},     // brush
      {&grey, {8, 0x10, 0x20, 0}, ClassStep::ReplaceIfUnused},     // style
      {&grey, {0, 0x11, 0x20, 0}, ClassStep::ReplaceIfUnused},     // cursor
      {&grey, {0, 0x10, 0x20, 0x30}, ClassStep::ReplaceIfUnused},  // icon
  };
  for (const auto& c : cases) EXPECT_EQ(toolwin::DecideClassStep(c.existing, c.wanted), c.step);
  // Style, cursor, brush and icon follow in this order, in lower-case hex without a prefix.
  EXPECT_EQ(toolwin::GeneratedClassName({8, 0x10, 0x1a2b, 0}), "Afx:8:10:1a2b:0");
}
