// The dialogs' rules without windows: spin steps, the delay edits, the range boxes, the width
// rows, the board option codes and the learning stroke buffer.
#include "dialog_rules.h"

#include <gtest/gtest.h>

namespace {

using scv::kTempMouseRange;
using scv::kWritePaceRange;

// The expected values fit one rule: drop to the hundred below, move 100 up or down, then clamp to
// the range. So 1050 becomes 1000, then 900 or 1100, and 199 going down becomes 100, then 0, which
// the range lifts back to 100.
TEST(SpinStep, RoundsToHundredsWithinTheRange) {
  struct Case {
    int value;
    bool up;
    scv::ValueRange range;
    int expected;
  } cases[] = {
      {1050, false, kWritePaceRange, 900}, {1050, true, kWritePaceRange, 1100},
      {2000, true, kWritePaceRange, 2000}, {1990, true, kWritePaceRange, 2000},
      {200, false, kWritePaceRange, 200},  {250, false, kWritePaceRange, 200},
      {1000, true, kWritePaceRange, 1100}, {1500, true, kTempMouseRange, 1500},
      {100, false, kTempMouseRange, 100},  {199, false, kTempMouseRange, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scv::SpinStep(c.value, c.up, c.range), c.expected)
        << c.value << (c.up ? " up" : " down");
}

TEST(DelayEdit, NonDigitsAreUndoneAndOutOfRangeFallsBack) {
  EXPECT_TRUE(scv::AllDigits(""));
  EXPECT_TRUE(scv::AllDigits("0123456789"));
  // The last string is two bytes above 0x7F, which are negative where char is signed, so the digit
  // check must cope with them.
  for (const char* bad : {"12a", "-5", " 1", "1.5", "\xD6\xD0"}) EXPECT_FALSE(scv::AllDigits(bad));

  // The starting 1000 is also the first value to fall back on.
  scv::DelayValue pace(1000, kWritePaceRange);
  EXPECT_TRUE(pace.Edited("1"));
  EXPECT_TRUE(pace.Edited("12"));
  EXPECT_FALSE(pace.Edited("12a"));  // the edit shows the value again
  EXPECT_EQ(pace.Text(), "12");
  EXPECT_FALSE(pace.Settle());  // 12 is out of range: the last value in range comes back
  EXPECT_EQ(pace.Value(), 1000);
  // 1500 is in range, so it becomes the new fallback, while 150 is taken as text but leaves that
  // fallback alone.
  EXPECT_TRUE(pace.Edited("1500"));
  EXPECT_TRUE(pace.Edited("150"));
  EXPECT_FALSE(pace.Settle());
  EXPECT_EQ(pace.Value(), 1500);
  // An empty edit is accepted while typing and reads as 0, which is below the range, so settling
  // restores 1500.
  EXPECT_TRUE(pace.Edited(""));
  EXPECT_EQ(pace.Value(), 0);
  EXPECT_FALSE(pace.Settle());
  EXPECT_EQ(pace.Value(), 1500);
  // Set replaces the fallback too: the overlong number below settles to 300, not to 1500.
  pace.Set(300);
  EXPECT_TRUE(pace.Edited("99999999999999"));  // longer than the edit allows, no overflow
  EXPECT_FALSE(pace.Settle());
  EXPECT_EQ(pace.Value(), 300);
}

// The boxes add up as bits 1, 2 and 4. With none checked the result is 1, so the range never
// becomes 0.
TEST(MatchRange, FromTheThreeBoxes) {
  EXPECT_EQ(scv::MatchRangeFromBoxes(false, false, false), 1);
  EXPECT_EQ(scv::MatchRangeFromBoxes(true, false, false), 1);
  EXPECT_EQ(scv::MatchRangeFromBoxes(false, true, false), 2);
  EXPECT_EQ(scv::MatchRangeFromBoxes(false, false, true), 4);
  EXPECT_EQ(scv::MatchRangeFromBoxes(true, true, true), 7);
  EXPECT_EQ(scv::MatchRangeFromBoxes(false, true, true), 6);
}

TEST(WidthRows, FiveRowsInTheShrunkArea) {
  const std::vector<scv::Rect> rows = scv::WidthRows({20, 30, 120, 135});
  ASSERT_EQ(rows.size(), 5u);
  // Shrunk: (30, 40)-(110, 130), h = 18.
  EXPECT_EQ(rows[0], (scv::Rect{30, 40, 110, 53}));
  EXPECT_EQ(rows[4], (scv::Rect{30, 112, 110, 125}));
  EXPECT_EQ(scv::WidthRowAt(rows, 30, 40), 0);
  EXPECT_EQ(scv::WidthRowAt(rows, 109, 124), 4);
  EXPECT_EQ(scv::WidthRowAt(rows, 50, 55), -1);  // the gap between two rows
  EXPECT_EQ(scv::WidthRowAt(rows, 29, 45), -1);
  EXPECT_EQ(scv::WidthRowAt(rows, 110, 45), -1);
}

// Follow gives 3 whether checked or not, and a control that is not an option gives 0.
TEST(BoardOptionCodes, EveryControlAndState) {
  struct Case {
    int control;
    bool checked;
    int code;
  } cases[] = {
      {scv::kOptTwoCharAssoc, true, 1},
      {scv::kOptTwoCharAssoc, false, 2},
      {scv::kOptFollow, true, 3},
      {scv::kOptFollow, false, 3},
      {scv::kOptHints, false, 4},
      {scv::kOptSendFirst, true, 5},
      {scv::kOptSendAll, true, 6},
      {scv::kOptClearNoSend, true, 7},
      {scv::kOptMultiAssoc, true, 9},
      {scv::kOptMultiAssoc, false, 10},
      {scv::kOptAdjustByAssoc, true, 11},
      {scv::kOptAdjustByAssoc, false, 12},
      {scv::kOptPinyin, true, 13},
      {scv::kOptPinyin, false, 14},
      {1020, true, 0},
      {1, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scv::BoardOptionCode(c.control, c.checked), c.code) << c.control;
  // Code 8 comes from no single control above. It leads the defaults, followed by the codes for
  // two-character association on and pinyin off.
  EXPECT_EQ(scv::kBoardDefaultCodes[0], 8);
  EXPECT_EQ(scv::kBoardDefaultCodes[1], 1);
  EXPECT_EQ(scv::kBoardDefaultCodes[2], 14);
}

TEST(LearnStrokes, PointsStrokeMarksAndTheLimit) {
  scv::LearnStrokes s;
  EXPECT_FALSE(s.HasInk());
  // Without ink the kernel still gets the closing (-1, -1) pair, so a reader scanning for it stops
  // at once.
  EXPECT_EQ(s.KernelPoints(), (std::vector<short>{-1, -1}));
  s.AddPoint(10, 20);
  s.AddPoint(11, 22);
  s.EndStroke();
  s.AddPoint(5, 6);  // a stroke whose button-up never came
  EXPECT_TRUE(s.HasInk());
  // Points lie flat as x, y pairs, and (-1, 0) marks the end of a stroke.
  EXPECT_EQ(s.Values(), (std::vector<int16_t>{10, 20, 11, 22, -1, 0, 5, 6}));
  // The copy for the kernel closes the open stroke with its own (-1, 0) before the final (-1, -1).
  EXPECT_EQ(s.KernelPoints(), (std::vector<short>{10, 20, 11, 22, -1, 0, 5, 6, -1, 0, -1, -1}));

  s.Clear();
  int kept = 0;
  for (int i = 0; i < 3000; ++i) kept += s.AddPoint(i % 100, i % 50) ? 1 : 0;
  // The limit counts stored values, two per point, hence the halving.
  EXPECT_EQ(kept, scv::LearnStrokes::kPointLimit / 2);
  // The end mark still fits after points are refused, which is why the size passes the limit by 2.
  s.EndStroke();
  EXPECT_EQ(s.Values().size(), static_cast<size_t>(scv::LearnStrokes::kPointLimit + 2));
  EXPECT_LE(s.Values().size(), static_cast<size_t>(scv::LearnStrokes::kCapacity));
  EXPECT_EQ(s.KernelPoints().back(), -1);
}

TEST(LearnStrokes, OnlyALeadByteStartsACharacter) {
  EXPECT_TRUE(scv::IsDoubleByteStart("\xD6\xD0"));
  EXPECT_FALSE(scv::IsDoubleByteStart("a"));
  EXPECT_FALSE(scv::IsDoubleByteStart(""));
}

}  // namespace
