#include "handgen/glyphs.h"
#include "handgen/handgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

using handgen::Glyph;
using handgen::Polyline;
using handgen::Sample;
using handgen::Vec2;

namespace {

// A three-stroke shape like a written "工": two horizontals and a vertical between them.
Glyph Gong() {
  return Glyph{{{{0.2, 0.2}, {0.8, 0.2}}, {{0.5, 0.2}, {0.5, 0.8}}, {{0.1, 0.8}, {0.9, 0.8}}}};
}

struct SetCase {
  const char* name;
  handgen::Distortion d;
};

std::vector<SetCase> Sets() {
  return {{"realistic", handgen::RealisticDistortion()},
          {"heavy", handgen::HeavyDistortion()},
          {"strong", handgen::StrongDistortion()},
          {"strong, joined", handgen::StrongJoinedDistortion()},
          {"real hand", handgen::RealHandDistortion()}};
}

}  // namespace

TEST(HandgenWrite, BuffersAreWellFormedAndStayNearTheirBox) {
  for (const SetCase& set : Sets()) {
    for (uint64_t seed = 0; seed < 300; ++seed) {
      Sample s = handgen::Write(Gong(), set.d, seed);
      std::vector<std::vector<Vec2>> strokes;
      ASSERT_TRUE(handgen::SplitBuffer(s.buffer, &strokes)) << set.name << " seed " << seed;
      ASSERT_LE(s.buffer.size() / 2, handgen::kMaxPairs);
      ASSERT_EQ(static_cast<int>(strokes.size()), s.strokes);
      // Joins merge strokes; nothing adds or loses one otherwise.
      ASSERT_GE(s.strokes, 1);
      ASSERT_LE(s.strokes, 3);
      ASSERT_GE(s.boxSize, set.d.boxMinPx);
      ASSERT_LE(s.boxSize, set.d.boxMaxPx);
      size_t points = 0;
      for (const auto& st : strokes) {
        points += st.size();
        for (size_t i = 0; i < st.size(); ++i) {
          const Vec2& v = st[i];
          ASSERT_GT(v.x, s.boxX - 0.35 * s.boxSize) << set.name << " seed " << seed;
          ASSERT_LT(v.x, s.boxX + 1.35 * s.boxSize) << set.name << " seed " << seed;
          ASSERT_GT(v.y, s.boxY - 0.35 * s.boxSize) << set.name << " seed " << seed;
          ASSERT_LT(v.y, s.boxY + 1.35 * s.boxSize) << set.name << " seed " << seed;
          // A device reports a move only when the position changes.
          if (i > 0) {
            ASSERT_FALSE(v.x == st[i - 1].x && v.y == st[i - 1].y);
          }
        }
      }
      // Enough events to carry the shape, as a mouse at 60-125 Hz gives them.
      ASSERT_GE(points, 12u) << set.name << " seed " << seed;
    }
  }
}

TEST(HandgenWrite, SameSeedSameSampleOtherSeedOtherSample) {
  for (const SetCase& set : Sets()) {
    Sample a = handgen::Write(Gong(), set.d, 42);
    Sample b = handgen::Write(Gong(), set.d, 42);
    Sample c = handgen::Write(Gong(), set.d, 43);
    EXPECT_EQ(a.buffer, b.buffer) << set.name;
    EXPECT_NE(a.buffer, c.buffer) << set.name;
  }
}

TEST(HandgenWrite, EveryCharacterJoinedWhenAsked) {
  handgen::Distortion d = handgen::RealisticDistortion();
  d.joinCharShare = 1.0;
  d.joinsMax = 1;
  for (uint64_t seed = 0; seed < 50; ++seed) {
    EXPECT_EQ(handgen::Write(Gong(), d, seed).strokes, 2) << seed;
  }
  // With the default share, most characters keep every stroke apart.
  int kept = 0;
  for (uint64_t seed = 0; seed < 400; ++seed) {
    kept += handgen::Write(Gong(), handgen::RealisticDistortion(), seed).strokes == 3;
  }
  EXPECT_GT(kept, 360);
  EXPECT_LT(kept, 400);
}

// The strong set and its joined variant write the same character the same way up to the joins:
// what joins cost is then measured on exactly the same writing.
TEST(HandgenWrite, JoinedVariantIsTheSameWritingWithJoins) {
  int differ = 0;
  for (uint64_t seed = 0; seed < 100; ++seed) {
    Sample plain = handgen::Write(Gong(), handgen::StrongDistortion(), seed);
    Sample joined = handgen::Write(Gong(), handgen::StrongJoinedDistortion(), seed);
    ASSERT_EQ(plain.strokes, 3) << seed;
    ASSERT_LT(joined.strokes, 3) << seed;
    EXPECT_EQ(plain.boxX, joined.boxX) << seed;
    EXPECT_EQ(plain.boxSize, joined.boxSize) << seed;
    // The first point is written before any join could change the timing.
    EXPECT_EQ(plain.buffer[0], joined.buffer[0]) << seed;
    EXPECT_EQ(plain.buffer[1], joined.buffer[1]) << seed;
    differ += plain.buffer[0] !=
              handgen::Write(Gong(), handgen::StrongDistortion(), seed + 1000).buffer[0];
  }
  EXPECT_GT(differ, 90);
}

TEST(HandgenWrite, LongWritingIsCappedAtTheBufferLimit) {
  handgen::Distortion d = handgen::RealisticDistortion();
  d.boxMinPx = d.boxMaxPx = 2000;
  d.rateMinHz = d.rateMaxHz = 2000;
  d.speedMin = d.speedMax = 0.2;
  Glyph many;
  for (int i = 0; i < 30; ++i) many.strokes.push_back({{0.1, 0.03 * i}, {0.9, 0.03 * i}});
  Sample s = handgen::Write(many, d, 7);
  std::vector<std::vector<Vec2>> strokes;
  ASSERT_TRUE(handgen::SplitBuffer(s.buffer, &strokes));
  EXPECT_LE(s.buffer.size() / 2, handgen::kMaxPairs);
  EXPECT_GT(s.buffer.size() / 2, handgen::kMaxPairs / 2);
  EXPECT_EQ(strokes.size(), 30u);
}

namespace {

double InkLength(const Sample& s) {
  std::vector<std::vector<Vec2>> strokes;
  handgen::SplitBuffer(s.buffer, &strokes);
  double len = 0;
  for (const auto& st : strokes) {
    for (size_t i = 1; i < st.size(); ++i)
      len += std::hypot(st[i].x - st[i - 1].x, st[i].y - st[i - 1].y);
  }
  return len;
}

// The strokes of a written Gong in the order they came: 'T' top bar, 'V' vertical, 'B' bottom bar.
std::string GongOrder(const Sample& s) {
  std::vector<std::vector<Vec2>> strokes;
  handgen::SplitBuffer(s.buffer, &strokes);
  std::string order;
  for (const auto& st : strokes) {
    Vec2 d{st.back().x - st.front().x, st.back().y - st.front().y};
    if (std::fabs(d.y) > std::fabs(d.x)) {
      order += 'V';
    } else {
      order += st.front().y < s.boxY + s.boxSize / 2.0 ? 'T' : 'B';
    }
  }
  return order;
}

}  // namespace

// Each heavy distortion, switched on alone over a steady hand, does what it is meant to.
TEST(HandgenWrite, EachDistortionHasItsEffect) {
  handgen::Distortion steady = handgen::CleanWriting();
  steady.boxMinPx = steady.boxMaxPx = 200;
  steady.fillMin = steady.fillMax = 0.8;  // the em box is 160 px: Gong's ink is 2 em = 320 px
  handgen::Distortion cut = steady, over = steady, swap = steady;
  cut.truncateShare = 1.0;
  cut.truncateMax = 0.3;
  over.overshootShare = 1.0;
  over.overshootMax = 0.06;
  swap.swapCharShare = 1.0;
  for (uint64_t seed = 0; seed < 40; ++seed) {
    Sample plain = handgen::Write(Gong(), steady, seed);
    EXPECT_NEAR(InkLength(plain), 320.0, 4.0) << seed;
    EXPECT_EQ(GongOrder(plain), "TVB") << seed;
    EXPECT_LT(InkLength(handgen::Write(Gong(), cut, seed)), 320.0 * 0.9 + 4.0) << seed;
    EXPECT_GT(InkLength(handgen::Write(Gong(), over, seed)), 320.0 + 3 * 0.02 * 160 - 4.0) << seed;
    std::string order = GongOrder(handgen::Write(Gong(), swap, seed));
    EXPECT_NE(order, "TVB") << seed;
    EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), std::string("TVB").begin()))
        << seed << " " << order;
  }
}

// The real hand's horizontals rise on their own, as measured on a person's writing: a few degrees
// more than printed in most characters, 14 or more beyond it in about one in ten, never past 40;
// its verticals stay upright.
TEST(HandgenWrite, RealHandsRaiseHorizontalsAndKeepVerticalsUpright) {
  const handgen::Distortion real = handgen::RealHandDistortion();
  handgen::Distortion rise = handgen::CleanWriting();
  rise.boxMinPx = rise.boxMaxPx = 400;
  rise.riseSteepShare = real.riseSteepShare;
  rise.riseMildDeg = real.riseMildDeg;
  rise.riseMildSdDeg = real.riseMildSdDeg;
  rise.riseSteepMinDeg = real.riseSteepMinDeg;
  rise.riseSteepMaxDeg = real.riseSteepMaxDeg;
  rise.riseStrokeDeg = real.riseStrokeDeg;
  std::vector<double> rises;
  for (uint64_t seed = 0; seed < 600; ++seed) {
    std::vector<std::vector<Vec2>> strokes;
    ASSERT_TRUE(handgen::SplitBuffer(handgen::Write(Gong(), rise, seed).buffer, &strokes));
    ASSERT_EQ(strokes.size(), 3u);
    const auto angle = [](const std::vector<Vec2>& st) {
      return std::atan2(st.front().y - st.back().y, st.back().x - st.front().x) * 180 / 3.14159265;
    };
    rises.push_back(angle(strokes[0]));
    EXPECT_NEAR(angle(strokes[1]), -90, 1.0) << seed;
  }
  std::sort(rises.begin(), rises.end());
  EXPECT_GT(rises[300], 1.5);
  EXPECT_LT(rises[300], 6.0);
  EXPECT_GT(rises[540], 13.0);
  EXPECT_LT(rises[540], 20.0);
  EXPECT_LT(rises.back(), 40.0);
}

// Each of the real hand's shape habits, switched on alone over a steady hand, does its part:
// a loop at the corner of a turning stroke lengthens it and crosses it, a dot shrinks, a split
// of the writing into parts resizes one.
TEST(HandgenWrite, RealHandsLoopCornersAndShrinkDots) {
  handgen::Distortion steady = handgen::CleanWriting();
  steady.boxMinPx = steady.boxMaxPx = 200;
  steady.fillMin = steady.fillMax = 0.8;
  steady.rateMinHz = steady.rateMaxHz = 1000;  // every turn of a loop in the points
  handgen::Distortion loop = steady, dot = steady;
  loop.cornerLoopShare = 1;
  loop.cornerReachMin = loop.cornerReachMax = 0.05;
  dot.dotShrinkShare = 1;
  // A turning stroke (right, then down) and a dot.
  const Glyph turn{{{{0.2, 0.2}, {0.75, 0.2}, {0.8, 0.2}, {0.8, 0.25}, {0.8, 0.8}},
                    {{0.45, 0.45}, {0.52, 0.52}}}};
  const auto lengths = [](const Sample& s) {
    std::vector<std::vector<Vec2>> strokes;
    handgen::SplitBuffer(s.buffer, &strokes);
    std::vector<double> out;
    for (const auto& st : strokes) {
      double len = 0;
      for (size_t i = 1; i < st.size(); ++i)
        len += std::hypot(st[i].x - st[i - 1].x, st[i].y - st[i - 1].y);
      out.push_back(len);
    }
    return out;
  };
  for (uint64_t seed = 0; seed < 20; ++seed) {
    const std::vector<double> plain = lengths(handgen::Write(turn, steady, seed));
    ASSERT_EQ(plain.size(), 2u);
    const std::vector<double> looped = lengths(handgen::Write(turn, loop, seed));
    EXPECT_GT(looped[0], plain[0] + 0.05 * 160) << seed;
    EXPECT_NEAR(looped[1], plain[1], 3.0) << seed;  // whole pixels, written at another time
    const std::vector<double> shrunk = lengths(handgen::Write(turn, dot, seed));
    EXPECT_NEAR(shrunk[0], plain[0], 8.0) << seed;
    EXPECT_LT(shrunk[1], 0.65 * plain[1] + 1.0) << seed;
  }
}

TEST(HandgenSplitBuffer, RejectsMalformedBuffers) {
  struct Case {
    const char* name;
    std::vector<int16_t> buffer;
    bool ok;
  } cases[] = {
      {"one stroke", {1, 2, 3, 4, -1, 0, -1, -1}, true},
      {"no end mark", {1, 2, 3, 4, -1, 0}, false},
      {"stroke left open", {1, 2, 3, 4, -1, -1}, false},
      {"empty stroke", {-1, 0, -1, -1}, false},
      {"data after the end", {1, 2, -1, 0, -1, -1, 5, 5}, false},
      {"negative coordinate", {1, -2, -1, 0, -1, -1}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<Vec2>> strokes;
    EXPECT_EQ(handgen::SplitBuffer(c.buffer, &strokes), c.ok) << c.name;
  }
}

namespace {

struct Canvas {
  int n = 96;
  std::vector<uint8_t> ink = std::vector<uint8_t>(96 * 96, 0);
  Canvas& Bar(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) ink[y * n + x] = 1;
    }
    return *this;
  }
};

// Direction of a traced stroke from its first to its last point.
Vec2 Span(const Polyline& p) {
  return {p.back().x - p.front().x, p.back().y - p.front().y};
}

}  // namespace

TEST(HandgenTraceSkeleton, ShapesBecomeTheirStrokes) {
  struct Case {
    const char* name;
    Canvas canvas;
    size_t strokes;
  } cases[] = {
      {"bar", Canvas().Bar(10, 44, 85, 51), 1},
      {"cross", Canvas().Bar(10, 44, 85, 51).Bar(44, 10, 51, 85), 2},
      {"tee", Canvas().Bar(10, 14, 85, 21).Bar(44, 14, 51, 85), 2},
      {"corner", Canvas().Bar(10, 14, 85, 21).Bar(78, 14, 85, 85), 1},
      {"two bars", Canvas().Bar(10, 14, 85, 21).Bar(10, 70, 85, 77), 2},
      // A box is opened at its top-left corner: top turning down, left side turning right.
      {"box",
       Canvas().Bar(10, 10, 85, 17).Bar(10, 78, 85, 85).Bar(10, 10, 17, 85).Bar(78, 10, 85, 85), 2},
  };
  for (const Case& c : cases) {
    Glyph g = handgen::TraceSkeleton(c.canvas.ink, c.canvas.n, c.canvas.n, c.canvas.n);
    ASSERT_EQ(g.strokes.size(), c.strokes) << c.name;
    for (const Polyline& p : g.strokes) {
      for (const Vec2& v : p) {
        EXPECT_GE(v.x, 0.0) << c.name;
        EXPECT_LE(v.x, 1.0) << c.name;
      }
      // Horizontals run left to right, verticals top down (turning strokes both ways).
      Vec2 d = Span(p);
      if (std::fabs(d.x) > 2 * std::fabs(d.y)) {
        EXPECT_GT(d.x, 0) << c.name;
      } else if (std::fabs(d.y) > 2 * std::fabs(d.x)) {
        EXPECT_GT(d.y, 0) << c.name;
      } else {
        EXPECT_GT(d.x + d.y, 0) << c.name;
      }
    }
  }
  // The cross's strokes each span most of the shape: they were joined through the crossing.
  Glyph cross =
      handgen::TraceSkeleton(Canvas().Bar(10, 44, 85, 51).Bar(44, 10, 51, 85).ink, 96, 96, 96);
  ASSERT_EQ(cross.strokes.size(), 2u);
  for (const Polyline& p : cross.strokes) {
    Vec2 d = Span(p);
    EXPECT_GT(std::hypot(d.x, d.y), 0.6);
  }
  // Top to bottom: the upper of two bars is written first.
  Glyph two =
      handgen::TraceSkeleton(Canvas().Bar(10, 70, 85, 77).Bar(10, 14, 85, 21).ink, 96, 96, 96);
  ASSERT_EQ(two.strokes.size(), 2u);
  EXPECT_LT(two.strokes[0].front().y, two.strokes[1].front().y);
}

TEST(HandgenSources, Gb2312LevelsAreComplete) {
  std::vector<handgen::CharCode> chars = handgen::Gb2312Hanzi(1);
  ASSERT_EQ(chars.size(), 3755u);
  EXPECT_EQ(chars.front().lead, 0xB0);
  EXPECT_EQ(chars.front().trail, 0xA1);
  EXPECT_EQ(chars.front().unicode, U'\u554A');
  EXPECT_EQ(chars.front().utf8, "\xE5\x95\x8A");
  EXPECT_EQ(chars.back().lead, 0xD7);
  EXPECT_EQ(chars.back().trail, 0xF9);
  EXPECT_EQ(chars.back().unicode, U'\u5EA7');
  chars = handgen::Gb2312Hanzi(2);
  ASSERT_EQ(chars.size(), 3008u);
  EXPECT_EQ(chars.front().unicode, U'\u4E8D');  // D8A1
  EXPECT_EQ(chars.back().unicode, U'\u9F44');   // F7FE
  EXPECT_TRUE(handgen::Gb2312Hanzi(3).empty());
}

TEST(HandgenSources, TemplateFilesAreReadOrRejected) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
  } cases[] = {
      {"two strokes", R"({"medians": [[[0, 900], [1024, 900]], [[512, 900], [512, -124]]]})", true},
      {"not JSON", "medians: none", false},
      {"no medians", R"({"strokes": []})", false},
      {"empty medians", R"({"medians": []})", false},
      {"points not pairs", R"({"medians": [[[1, 2, 3]], [["a", 1]]]})", false},
  };
  std::string path = testing::TempDir() + "handgen_template.json";
  for (const Case& c : cases) {
    std::ofstream(path) << c.text;
    Glyph g;
    std::string error;
    ASSERT_EQ(handgen::LoadTemplate(path, &g, &error), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(g.strokes.size(), 2u);
    // y up with the top at 900 becomes y down from 0.
    EXPECT_DOUBLE_EQ(g.strokes[0][0].y, 0.0);
    EXPECT_DOUBLE_EQ(g.strokes[0][1].x, 1.0);
    EXPECT_DOUBLE_EQ(g.strokes[1][1].y, 1.0);
  }
  std::remove(path.c_str());
  Glyph g;
  std::string error;
  EXPECT_FALSE(handgen::LoadTemplate(path, &g, &error));
}
