// The ink store: limits, characters by the gap rule, point buffers and the merge pass.
#include "writing/ink_store.h"

#include <gtest/gtest.h>

#include <memory>

using scv::CInkStore;
using scv::InkApart;
using scv::InkRect;

namespace {

// One stroke from (x0, y0) to (x1, y1) in `steps` points.
void Stroke(CInkStore& s, int x0, int y0, int x1, int y1, bool segmenting = false,
            bool continueWrite = false, int steps = 3) {
  s.BeginStroke();
  for (int i = 0; i < steps; ++i)
    s.AddPoint(x0 + (x1 - x0) * i / (steps - 1), y0 + (y1 - y0) * i / (steps - 1));
  s.EndStroke(segmenting, continueWrite);
}

}  // namespace

TEST(InkStore, GapRuleComparesHorizontalGapsWithAThirdOfTheHeightBothWays) {
  const InkRect tall = {0, 0, 30, 90};  // a third of the height: 30
  const struct {
    InkRect b;
    bool apart;
  } cases[] = {
      {{61, 0, 91, 90}, true},     // gap 31
      {{60, 0, 90, 90}, false},    // gap 30
      {{-61, 0, -31, 90}, true},   // mirrored
      {{0, 101, 30, 131}, true},   // vertical gap 11 > a third of the width (10)
      {{0, 100, 30, 130}, false},  // vertical gap 10
      {scv::kEmptyInkRect, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InkApart(tall, c.b), c.apart) << c.b.left << "," << c.b.top;
    EXPECT_EQ(InkApart(c.b, tall), c.apart) << "not symmetric at " << c.b.left << "," << c.b.top;
  }
}

TEST(InkStore, SegmentingSplitsApartStrokesOnlyWithContinuousWriting) {
  auto s = std::make_unique<CInkStore>();
  Stroke(*s, 0, 0, 30, 90, true, true);
  Stroke(*s, 200, 0, 230, 90, true, true);   // far right: a second character
  Stroke(*s, 210, 10, 220, 80, true, true);  // inside it
  EXPECT_EQ(s->characterCount, 1);
  EXPECT_EQ(s->characters[1].firstStroke, 1);
  EXPECT_EQ(s->characters[1].lastStroke, 2);
  EXPECT_EQ(s->characters[0].lastStroke, 0);

  s->Reset();
  Stroke(*s, 0, 0, 30, 90, true, false);
  Stroke(*s, 200, 0, 230, 90, true, false);
  EXPECT_EQ(s->characterCount, 0);
  EXPECT_EQ(s->characters[0].rect, (InkRect{0, 0, 230, 90}));
  // Box writing never splits.
  s->Reset();
  Stroke(*s, 0, 0, 30, 90);
  Stroke(*s, 200, 0, 230, 90);
  EXPECT_EQ(s->characterCount, 0);
  EXPECT_EQ(s->characters[0].lastStroke, 1);
}

TEST(InkStore, LimitsDropFurtherPointsAndStrokesButKeepWhatWasStored) {
  auto s = std::make_unique<CInkStore>();
  // 248 points a stroke.
  Stroke(*s, 0, 0, 299, 0, false, false, 300);
  EXPECT_EQ(s->strokes[0].terminator - s->strokes[0].firstPoint, 248);
  // 300 strokes: the 300th is not counted.
  s->Reset();
  for (int i = 0; i < 299; ++i) Stroke(*s, i, 0, i, 5, false, false, 2);
  EXPECT_EQ(s->strokeCount, 299);
  Stroke(*s, 0, 0, 5, 5);
  EXPECT_EQ(s->strokeCount, 299);
  const std::vector<int16_t> buffer = s->PointBuffer(0);
  EXPECT_EQ(buffer.size(), 299u * 3 * 2 + 2);  // two points and a terminator each, the end pair
  // 10,000 points with terminators.
  s->Reset();
  for (int i = 0; i < 60; ++i) Stroke(*s, 0, 0, 300, 300, false, false, 248);
  // Forty strokes of 248 points and a terminator; the forty-first fills the store to its last
  // place and is not counted.
  EXPECT_EQ(s->strokeCount, 40);
  EXPECT_EQ(s->pointCount, CInkStore::kMaxPoints - 1);
}

TEST(InkStore, PointBufferLayoutAndTheRecordsThatOutliveAReset) {
  auto s = std::make_unique<CInkStore>();
  s->BeginStroke();
  s->AddPoint(1, 2);
  s->AddPoint(3, 4);
  s->EndStroke(false);
  s->BeginStroke();
  s->AddPoint(5, 6);
  s->EndStroke(false);
  const std::vector<int16_t> expected = {1, 2, 3, 4, -1, 0, 5, 6, -1, 0, -1, -1};
  EXPECT_EQ(s->PointBuffer(0), expected);
  s->Reset();
  EXPECT_EQ(s->PointBuffer(0), (std::vector<int16_t>{-1, -1}));
  EXPECT_EQ(s->PointBuffer(0, false), expected);  // what re-recognition reads
}

TEST(InkStore, MergePassKeepsApartCharactersAndJoinsTouchingOnes) {
  auto s = std::make_unique<CInkStore>();
  Stroke(*s, 0, 0, 60, 60, true, true);
  Stroke(*s, 200, 0, 260, 60, true, true);
  Stroke(*s, 400, 0, 460, 60, true, true);
  EXPECT_EQ(s->MergeCharacters(), 3);

  // The slot split off at a moment when its character was small touches the first afterwards.
  s->Reset();
  Stroke(*s, 0, 0, 9, 60, true, true);      // a narrow first stroke
  Stroke(*s, 40, 0, 60, 60, true, true);    // apart from it: a second slot
  Stroke(*s, 200, 0, 260, 60, true, true);  // a third, far away
  ASSERT_EQ(s->characterCount, 2);
  s->characters[0].rect.right = 45;  // the first grew over the second
  EXPECT_EQ(s->MergeCharacters(), 2);
  EXPECT_EQ(s->characters[0].lastStroke, 1);
  EXPECT_EQ(s->characters[1].firstStroke, 2);
}
