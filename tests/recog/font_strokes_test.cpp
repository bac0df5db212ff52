// Skeleton tracing of printed glyphs into pen strokes, as the model builder uses it for its
// printed shapes: pieces must run the way a hand writes them, whatever way the trace walked.
#include "font_strokes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using screcog::Ink;
using screcog::Stroke;

// A picture from rows of text: '#' is ink.
struct Picture {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};

Picture Draw(const std::vector<std::string>& rows) {
  Picture p;
  p.h = static_cast<int>(rows.size());
  p.w = static_cast<int>(rows[0].size());
  for (const std::string& r : rows)
    for (char c : r) p.pixels.push_back(c == '#');
  return p;
}

// Bars `thick` pixels wide: horizontal ones at the given rows, vertical ones at the given
// columns, each from `from` to `to` along its length.
Picture Bars(int size, int thick, std::vector<int> rows, std::vector<int> cols, int from, int to) {
  std::vector<std::string> img(size, std::string(size, '.'));
  for (int r : rows)
    for (int y = r; y < r + thick; ++y)
      for (int x = from; x <= to; ++x) img[y][x] = '#';
  for (int c : cols)
    for (int x = c; x < c + thick; ++x)
      for (int y = from; y <= to; ++y) img[y][x] = '#';
  return Draw(img);
}

float InkLength(const Ink& ink) {
  float len = 0;
  for (const Stroke& s : ink)
    for (size_t i = 1; i < s.size(); ++i)
      len += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
  return len;
}

// Every stroke runs rightwards when it lies flat and downwards otherwise.
void ExpectWrittenDirections(const Ink& ink, const std::string& name) {
  for (const Stroke& s : ink) {
    ASSERT_FALSE(s.empty()) << name;
    const float dx = s.back().x - s.front().x, dy = s.back().y - s.front().y;
    if (std::fabs(dy) < 0.36f * std::fabs(dx)) {
      EXPECT_GT(dx, 0) << name << ": flat stroke drawn leftwards";
    } else {
      EXPECT_GE(dy, 0) << name << ": stroke drawn upwards";
    }
  }
}

TEST(TraceSkeleton, StrokesRunAsWrittenAndCoverTheShape) {
  struct Case {
    const char* name;
    Picture picture;
    float minLength;  // the skeleton's length, less what thinning takes off the ends
    size_t minStrokes;
  };
  const Case cases[] = {
      // A cross: four arms from the junction, two flat and two upright.
      {"cross", Bars(40, 4, {18}, {18}, 4, 35), 2 * 31 - 12, 2},
      // A box: one closed path with no junction; walked round either way, two of its sides
      // would come out reversed unless it is cut at its corners.
      {"box", Bars(40, 4, {4, 32}, {4, 32}, 4, 35), 4 * 28 - 8, 4},
      // A grid of two by two bars: junctions and corners together.
      {"grid", Bars(48, 3, {8, 36}, {8, 36}, 2, 45), 4 * 40 - 16, 4},
  };
  for (const Case& c : cases) {
    const Ink ink = screcog::TraceSkeleton(c.picture.pixels, c.picture.w, c.picture.h);
    EXPECT_GE(ink.size(), c.minStrokes) << c.name;
    EXPECT_GE(InkLength(ink), c.minLength) << c.name;
    ExpectWrittenDirections(ink, c.name);
  }
}

TEST(TraceSkeleton, SlantedStrokesFallFromTheTop) {
  // A falling-left stroke (top right to bottom left) and a falling-right one.
  std::vector<std::string> img(40, std::string(40, '.'));
  for (int i = 0; i < 30; ++i)
    for (int t = 0; t < 3; ++t) {
      img[5 + i][34 - i + t] = '#';  // "/"
      img[5 + i][5 + i + t] = '#';   // "\"
    }
  const Picture p = Draw(img);
  const Ink ink = screcog::TraceSkeleton(p.pixels, p.w, p.h);
  ASSERT_FALSE(ink.empty());
  ExpectWrittenDirections(ink, "slants");
}

TEST(TraceSkeleton, BlankOrMalformedImagesGiveNoStrokes) {
  EXPECT_TRUE(screcog::TraceSkeleton(std::vector<uint8_t>(100, 0), 10, 10).empty());
  EXPECT_TRUE(screcog::TraceSkeleton(std::vector<uint8_t>(4, 1), 2, 2).empty());
  EXPECT_TRUE(screcog::TraceSkeleton(std::vector<uint8_t>(10, 1), 10, 10).empty());  // too short
  // Ink touching the border is cleared rather than read past.
  EXPECT_TRUE(screcog::TraceSkeleton(std::vector<uint8_t>(9, 1), 3, 3).empty());
}

}  // namespace
