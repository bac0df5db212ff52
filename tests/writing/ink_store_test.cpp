// The ink store: limits, characters by the gap rule, point buffers and the merge pass.
#include "writing/ink_store.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

using scv::CInkStore;
using scv::InkApart;
using scv::Rect;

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
  const Rect tall = {0, 0, 30, 90};  // a third of the height: 30
  const struct {
    Rect b;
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
  EXPECT_EQ(s->characters[0].rect, (Rect{0, 0, 230, 90}));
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

TEST(InkStore, PartsThatReadClearlyWorseThanTheirWholeAreJoinedAgain) {
  // Single strokes far apart; the fake reader's distance of each run of strokes by its first and
  // last stroke (the x of its first point tells the stroke: 0, 100, 200, ...).
  struct Case {
    const char* what;
    int strokes;
    std::map<std::pair<int, int>, double> distances;  // missing runs read at 300
    std::vector<int> lastStrokes;                     // of the characters after
  } cases[] = {
      {"小: the whole reads far better than a dot and a hook",
       3,
       {{{0, 0}, 280}, {{1, 1}, 150}, {{2, 2}, 260}, {{0, 2}, 100}},
       {2}},
      {"川: no two of three read better, all three do",
       3,
       {{{0, 0}, 120}, {{1, 1}, 200}, {{2, 2}, 210}, {{0, 1}, 250}, {{1, 2}, 240}, {{0, 2}, 100}},
       {2}},
      {"three characters side by side: their wholes read worse",
       3,
       {{{0, 0}, 80}, {{1, 1}, 110}, {{2, 2}, 75}, {{0, 1}, 440}, {{1, 2}, 400}, {{0, 2}, 470}},
       {0, 1, 2}},
      {"一一: the whole reads no clearly better than its parts",
       2,
       {{{0, 0}, 114}, {{1, 1}, 114}, {{0, 1}, 127}},
       {0, 1}},
      {"just under and just over three quarters of the mean",
       4,
       {{{0, 0}, 100}, {{1, 1}, 100}, {{0, 1}, 74.9}, {{2, 2}, 100}, {{3, 3}, 100}, {{2, 3}, 75}},
       {1, 2, 3}},
      {"the clearest whole goes first: 1+2, then nothing joins it to 0",
       3,
       {{{0, 0}, 100}, {{1, 1}, 200}, {{2, 2}, 200}, {{0, 1}, 140}, {{1, 2}, 60}, {{0, 2}, 200}},
       {0, 2}},
      {"a part that reads as nothing is never joined",
       2,
       {{{0, 0}, -1}, {{1, 1}, 100}, {{0, 1}, 10}},
       {0, 1}},
  };
  for (const Case& c : cases) {
    auto s = std::make_unique<CInkStore>();
    for (int i = 0; i < c.strokes; ++i) Stroke(*s, i * 100, 0, i * 100 + 10, 60, true, true);
    ASSERT_EQ(s->MergeCharacters(), c.strokes) << c.what;
    int reads = 0;
    const int n = s->RejoinCharacters(c.strokes, [&](const std::vector<int16_t>& points) {
      ++reads;
      const int first = points[0] / 100;
      int last = first;
      for (size_t i = 0; i + 3 < points.size(); i += 2)
        if (points[i] == -1 && points[i + 1] == 0 && points[i + 2] != -1)
          last = points[i + 2] / 100;
      const auto at = c.distances.find({first, last});
      return at == c.distances.end() ? 300.0 : at->second;
    });
    ASSERT_EQ(n, static_cast<int>(c.lastStrokes.size())) << c.what;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(s->characters[i].lastStroke, c.lastStrokes[i]) << c.what << " " << i;
      EXPECT_EQ(s->characters[i].firstStroke, i ? c.lastStrokes[i - 1] + 1 : 0) << c.what;
    }
    // Each run is read once.
    EXPECT_LE(reads, 3 * c.strokes) << c.what;
  }
}
