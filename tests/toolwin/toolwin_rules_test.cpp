// The balloon geometry of the hint window and the class registration rule, against worked
// examples.
#include "toolwin_rules.h"

#include <gtest/gtest.h>

using scv::Rect;
using toolwin::ClassAttributes;
using toolwin::ClassStep;
using toolwin::HintBalloon;
using toolwin::LayoutHintBalloon;
using toolwin::Spot;

namespace {
const Rect kDesktop = {0, 0, 800, 600};
}

TEST(HintBalloon, BelowTheButtonWithTheTailAtThePointer) {
  const HintBalloon b = LayoutHintBalloon(300, Rect{280, 100, 320, 130}, 100, 16, kDesktop);
  EXPECT_EQ(b.tail, 16);
  EXPECT_EQ(b.corner, 8);
  EXPECT_FALSE(b.above);
  EXPECT_EQ(b.window, (Rect{300, 140, 409, 177}));  // 109 x 37
  EXPECT_EQ(b.body, (Rect{0, 16, 108, 36}));
  EXPECT_EQ(b.baseA, (Spot{24, 16}));
  EXPECT_EQ(b.baseB, (Spot{32, 16}));
  EXPECT_EQ(b.tip, (Spot{8, 0}));
  EXPECT_EQ(b.text, (Rect{4, 18, 104, 34}));
}

TEST(HintBalloon, KeptInsideTheRightEdgeWithTheTailTurned) {
  const HintBalloon b = LayoutHintBalloon(790, Rect{770, 100, 800, 130}, 100, 16, kDesktop);
  EXPECT_EQ(b.window.left, 692);
  EXPECT_EQ(b.baseA, (Spot{82, 16}));
  EXPECT_EQ(b.baseB, (Spot{74, 16}));
  EXPECT_EQ(b.tip, (Spot{90, 0}));
}

TEST(HintBalloon, AboveTheButtonWhenThereIsNoRoomBelow) {
  const HintBalloon b = LayoutHintBalloon(300, Rect{280, 560, 320, 590}, 100, 16, kDesktop);
  EXPECT_TRUE(b.above);
  EXPECT_EQ(b.window.top, 514);
  EXPECT_EQ(b.body, (Rect{0, 0, 108, 21}));
  EXPECT_EQ(b.baseA, (Spot{24, 20}));
  EXPECT_EQ(b.tip, (Spot{8, 36}));
}

TEST(HintBalloon, TallTextGetsTheLargeTailAndCorners) {
  const HintBalloon b = LayoutHintBalloon(300, Rect{280, 100, 320, 130}, 100, 65, kDesktop);
  EXPECT_EQ(b.tail, 32);
  EXPECT_EQ(b.corner, 16);
  EXPECT_EQ(b.window.bottom - b.window.top, 65 + 32 + 4 + 1);
  // 64 is not yet tall.
  EXPECT_EQ(LayoutHintBalloon(300, Rect{280, 100, 320, 130}, 100, 64, kDesktop).tail, 16);
}

TEST(HintBalloon, WiderThanTheDesktopStartsAtZero) {
  const HintBalloon b = LayoutHintBalloon(300, Rect{280, 100, 320, 130}, 900, 16, kDesktop);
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

// The drag of the bar, the board, the pick bar, the signature pad and the soft keyboard: the
// corner follows the pointer from the press; bounds hold it on the screen, where a drag from the
// press keeps the pointer's grip and a step-by-step drag comes back as soon as the pointer does.
TEST(DragMove, CornerFollowsThePointerWithinItsBounds) {
  using From = toolwin::DragMove::From;
  const struct {
    From from;
    bool bounded;
    Spot pointers[3];
    Spot corners[3];
  } cases[] = {
      // Unbounded, both ways alike: as far as the pointer went since the press.
      {From::kPress, false, {{110, 60}, {90, 40}, {300, 20}}, {{110, 60}, {90, 40}, {300, 20}}},
      {From::kLastStep, false, {{110, 60}, {90, 40}, {300, 20}}, {{110, 60}, {90, 40}, {300, 20}}},
      // Pushed 50 past the left edge and 20 back: held from the press it stays at the edge...
      {From::kPress, true, {{-50, 50}, {-30, 50}, {120, 50}}, {{0, 50}, {0, 50}, {120, 50}}},
      // ...step by step it comes back at once.
      {From::kLastStep, true, {{-50, 50}, {-30, 50}, {120, 50}}, {{0, 50}, {20, 50}, {170, 50}}},
      // The right and bottom bounds are corners the window may still take.
      {From::kPress,
       true,
       {{700, 500}, {701, 501}, {699, 499}},
       {{700, 500}, {700, 500}, {699, 499}}},
  };
  for (const auto& c : cases) {
    toolwin::DragMove drag(c.from);
    if (c.bounded) drag.KeepWithin({0, 0, 700, 500});
    EXPECT_FALSE(drag.Active());
    // The window's corner at (100, 50) and the pointer on it at (100, 50): corner == pointer.
    drag.Press({100, 50}, {100, 50});
    EXPECT_TRUE(drag.Active());
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(drag.Follow(c.pointers[i]), c.corners[i]) << static_cast<int>(c.from) << " " << i;
    drag.Release();
    EXPECT_FALSE(drag.Active());
  }
  // Bounds narrower than the window: the lower edge wins.
  toolwin::DragMove narrow;
  narrow.KeepWithin({0, 0, -40, -10});
  narrow.Press({0, 0}, {5, 5});
  EXPECT_EQ(narrow.Follow({60, 70}), (Spot{0, 0}));
}
