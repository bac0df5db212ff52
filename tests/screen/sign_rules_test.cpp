// The signature's rules: the curve through the midpoints, which records are the signature's, and
// the area that is sent and erased.
#include "screen/sign_rules.h"

#include <gtest/gtest.h>

using namespace scv;

namespace {
enum : uint32_t {
  kMove = kHookMouseMove,
  kDown = kHookLButtonDown,
  kUp = kHookLButtonUp,
  kNcMove = kHookNcMouseMove,
  kNcDown = kHookNcLButtonDown,
};
const SignPen kPen = {1, 0x112233};
}  // namespace

TEST(SignRules, ThePictureDocumentHoldsTheMetafileAtItsScreenSize) {
  const std::string rtf = PictureRtf({0x01, 0x00, 0xab, 0xff}, 114, 112, 96);
  EXPECT_EQ(rtf,
            "{\\rtf1\\ansi{\\pict\\dibitmap0\\picw114\\pich112\\picwgoal1710\\pichgoal1680\n"
            "0100abff}}");
  // Long pictures are cut into lines; every byte stays.
  const std::string big = PictureRtf(std::vector<uint8_t>(100, 0x5a), 10, 10, 120);
  EXPECT_NE(big.find("\\picwgoal120\\pichgoal120"), std::string::npos);
  size_t digits = 0;
  for (char c : big.substr(big.find('\n'))) digits += c == '5' || c == 'a';
  EXPECT_EQ(digits, 200u);
}

TEST(SignRules, TheCurveRunsFromMidpointToMidpointBentTowardsTheMiddlePoint) {
  // S = (15, 20), E = (30, 30); x = 15 + 10s + 5s², y = 20 + 20s - 10s², truncated.
  const std::vector<SignPoint> expected = {{15, 20}, {15, 20}, {16, 21}, {17, 23},
                                           {18, 25}, {19, 26}, {21, 27}, {22, 28},
                                           {24, 29}, {26, 29}, {28, 29}, {30, 30}};
  EXPECT_EQ(SignCurve({10, 10}, {20, 30}, {40, 30}), expected);
  // Odd sums: the midpoints are halved before they are truncated.
  const std::vector<SignPoint> odd = SignCurve({11, 10}, {20, 31}, {41, 30});
  EXPECT_EQ(odd.front(), (SignPoint{15, 20}));
  EXPECT_EQ(odd.back(), (SignPoint{30, 30}));
  // A straight line stays on it.
  for (const SignPoint& p : SignCurve({100, 50}, {110, 50}, {120, 50})) EXPECT_EQ(p.y, 50);
}

TEST(SignRules, APenStrokeIsTakenAndDrawnOnceThreePointsAreKnown) {
  SignatureInk ink;
  std::vector<SignStroke> out;
  EXPECT_EQ(ink.OnRecord(kDown, 100, 100, false, false, kPen, out), 1);
  EXPECT_EQ(ink.OnRecord(kMove, 101, 100, false, false, kPen, out), 0);  // too close: no point
  EXPECT_EQ(ink.OnRecord(kMove, 110, 105, false, false, kPen, out), 0);
  EXPECT_TRUE(out.empty()) << "a curve needs three recorded points";
  EXPECT_EQ(ink.OnRecord(kMove, 120, 120, false, false, kPen, out), 0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].points.front(), (SignPoint{105, 102}));
  EXPECT_EQ(out[0].points.back(), (SignPoint{115, 112}));
  EXPECT_EQ(out[0].colour, 0x112233u);
  // Width from A to C (about 28 pixels): the thinnest.
  EXPECT_EQ(out[0].width, 3);
  // Over our own window a stroke in progress stays the signature's; the release ends it.
  EXPECT_EQ(ink.OnRecord(kUp, 121, 121, true, false, kPen, out), 1);
  EXPECT_FALSE(ink.PenDown());
  const Rect area = ink.Area();
  EXPECT_EQ(area.left, 90);
  EXPECT_EQ(area.top, 90);
  EXPECT_EQ(area.right, 131);
  EXPECT_EQ(area.bottom, 131);
}

TEST(SignRules, WhatPassesToTheWindowsBelow) {
  SignatureInk ink;
  std::vector<SignStroke> out;
  // Our own windows with the pen up, and everything while the window is dragged.
  EXPECT_EQ(ink.OnRecord(kDown, 10, 10, true, false, kPen, out), 0);
  EXPECT_EQ(ink.OnRecord(kDown, 10, 10, false, true, kPen, out), 0);
  EXPECT_FALSE(ink.HasInk());
  // A move with the pen up and a release nobody pressed for.
  EXPECT_EQ(ink.OnRecord(kMove, 50, 50, false, false, kPen, out), 0);
  EXPECT_EQ(ink.OnRecord(kUp, 50, 50, false, false, kPen, out), 0);
  EXPECT_FALSE(ink.HasInk());
  // Non-client presses write like client ones.
  EXPECT_EQ(ink.OnRecord(kNcDown, 50, 50, false, false, kPen, out), 1);
  EXPECT_EQ(ink.OnRecord(kNcMove, 60, 60, false, false, kPen, out), 0);
  EXPECT_TRUE(ink.PenDown());
}

TEST(SignRules, TheAreaKeepsItsMarginHoweverManyMovesThereAre) {
  SignatureInk ink;
  std::vector<SignStroke> out;
  ink.OnRecord(kDown, 500, 400, false, false, kPen, out);
  for (int i = 0; i < 200; ++i)
    ink.OnRecord(kMove, 500 + (i % 2) * 40, 400, false, false, kPen, out);
  ink.OnRecord(kUp, 540, 400, false, false, kPen, out);
  EXPECT_EQ(ink.Area(), (Rect{490, 390, 550, 410}));
  // A tap alone still covers its point: a small white picture.
  SignatureInk tap;
  tap.OnRecord(kDown, 5, 760, false, false, kPen, out);
  tap.OnRecord(kUp, 5, 760, false, false, kPen, out);
  EXPECT_TRUE(tap.HasInk());
  EXPECT_EQ(tap.SentArea(2, 1024, 768), (Rect{0, 748, 17, 768}));
  tap.Clear();
  EXPECT_FALSE(tap.HasInk());
  EXPECT_TRUE(IsEmptyInkRect(tap.SentArea(2, 1024, 768)));
}

TEST(SignRules, TheChangingColourBrushStepsPerCurve) {
  SignatureInk ink;
  std::vector<SignStroke> out;
  const SignPen cycling = {2, 0};
  ink.OnRecord(kDown, 100, 100, false, false, cycling, out);
  for (int x = 110; x <= 140; x += 10) ink.OnRecord(kMove, x, 100, false, false, cycling, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].colour, 0xFF00FFu);
  EXPECT_EQ(out[1].colour, 0xFF00CDu);
  // Slow, even moves: the width rule smooths 20-pixel spans towards 3.
  EXPECT_EQ(out[0].width, 3);
}
