// The character before, as the result line passes it to SCRecog: 的 written after 我 ranks as
// it does alone but where the engine's own scores are close; a near tie is decided by it, and
// no longer once the focus has moved to another window or the setting is 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pen_paths.h"
#include "screcog.h"
#include "screcog_engine.h"
#include "screcog_priors.h"

namespace {

using scvtest::PenPath;

std::vector<short> Buffer(const screcog::Ink& ink) {
  std::vector<short> b;
  for (const screcog::Stroke& s : ink) {
    for (const screcog::Point& p : s)
      b.insert(b.end(), {static_cast<short>(p.x), static_cast<short>(p.y)});
    b.insert(b.end(), {-1, 0});
  }
  b.insert(b.end(), {-1, -1});
  b.resize(2 * (SC_MAX_POINTS + 8), 0);
  return b;
}

std::string Recognize(const screcog::Ink& ink) {
  char slot[SC_RESULT_SLOT];
  const int n = SCCharacterRecognize(Buffer(ink).data(), slot, SC_RANGE_HANZI);
  return std::string(slot, n > 0 ? 2 * n : 0);
}

// 的 from its pen path in a 200-pixel box, its left part (白, the first five strokes) drawn
// `share` times its size about its own centre: the smaller, the nearer its look-alikes come.
screcog::Ink Written(const PenPath& path, float share) {
  screcog::Ink ink;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (size_t s = 0; s < 5 && s < path.strokes.size(); ++s)
    for (const POINT& p : path.strokes[s]) {
      minX = std::min(minX, static_cast<float>(p.x)),
      maxX = std::max(maxX, static_cast<float>(p.x));
      minY = std::min(minY, static_cast<float>(p.y)),
      maxY = std::max(maxY, static_cast<float>(p.y));
    }
  const float cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
  for (size_t s = 0; s < path.strokes.size(); ++s) {
    screcog::Stroke stroke;
    for (const POINT& p : path.strokes[s]) {
      const float k = s < 5 ? share : 1.0f;
      const POINT q{static_cast<LONG>(cx + k * (p.x - cx)), static_cast<LONG>(cy + k * (p.y - cy))};
      const POINT at = scvtest::PenPointInBox(q, 200, 200);
      stroke.push_back({static_cast<float>(at.x), static_cast<float>(at.y)});
    }
    ink.push_back(std::move(stroke));
  }
  return ink;
}

// 土 and 士 differ only in which horizontal is the longer.
screcog::Ink EarthOrScholar(float top) {
  const float bottom = 70 - top;
  return {{{50 - top, 35}, {50 + top, 35}},
          {{50, 8}, {50, 90}},
          {{50 - bottom, 90}, {50 + bottom, 90}}};
}

float Distance(const std::vector<screcog::Candidate>& ranked, const std::string& gbk) {
  for (const screcog::Candidate& c : ranked)
    if (c.gbk == (static_cast<uint8_t>(gbk[0]) << 8 | static_cast<uint8_t>(gbk[1])))
      return c.distance;
  return 1e30f;
}

}  // namespace

TEST(RecognitionContext, TheCharacterBeforeMovesOnlyNearTies) {
  ASSERT_NE(SCInitRecognitionKernel(), 0);
  const int personal = SCUsePersonalSamples(0);
  std::string error;
  const auto engine = screcog::Engine::Load("screcog.model", &error);
  ASSERT_TRUE(engine) << error;
  const std::vector<PenPath> paths = scvtest::LoadPenPaths("recog-pen-paths.txt");
  const PenPath* de = scvtest::FindPenPath(paths, "的");
  ASSERT_NE(de, nullptr) << "recog-pen-paths.txt missing beside the test";
  const float closeBy = screcog::PriorWeights().MaxShift();

  int clear = 0;
  for (float share = 1.0f; share > 0.25f; share -= 0.05f) {
    const screcog::Ink ink = Written(*de, share);
    ASSERT_EQ(SCSetRecognitionContext("我", nullptr, 1), 1);
    const std::string after = Recognize(ink);
    ASSERT_EQ(SCSetRecognitionContext(nullptr, nullptr, 1), 0);
    const std::string alone = Recognize(ink);
    SCSetRecognitionContext("我", nullptr, 0);
    const std::string engineAlone = Recognize(ink);
    const std::vector<screcog::Candidate> e =
        engine->Rank(ink, screcog::kRangeHanzi, false, screcog::kPriorCandidates);
    ASSERT_GE(e.size(), 2u);
    // Setting 0: the engine's own ranking, 我 or not.
    std::string own;
    for (size_t i = 0; i < 10 && i < e.size(); ++i)
      own += std::string{static_cast<char>(e[i].gbk >> 8), static_cast<char>(e[i].gbk & 0xFF)};
    EXPECT_EQ(engineAlone, own) << share;
    // Where the two rankings differ, the candidates that changed places are about as near.
    for (size_t i = 0; i + 1 < after.size() && i + 1 < alone.size(); i += 2) {
      if (after.compare(i, 2, alone, i, 2) == 0) continue;
      EXPECT_LE(std::abs(Distance(e, after.substr(i, 2)) - Distance(e, alone.substr(i, 2))),
                closeBy)
          << share << " at " << i / 2;
    }
    if (e[1].distance - e[0].distance > closeBy) {
      ++clear;
      EXPECT_EQ(after.substr(0, 2), own.substr(0, 2)) << share;
      EXPECT_EQ(alone.substr(0, 2), own.substr(0, 2)) << share;
    }
  }
  EXPECT_GT(clear, 0);

  // A near tie: the character before decides it, until the focus moves to another window.
  HWND first = CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
  HWND second = CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(first && second);
  SetForegroundWindow(first);
  SetFocus(first);
  bool decided = false;
  float tie = 0;
  for (float top = 20; top <= 50 && !decided; top += 1) {
    SCSetRecognitionContext("领", first, 1);
    const std::string land = Recognize(EarthOrScholar(top));
    SCSetRecognitionContext("博", first, 1);
    const std::string doctor = Recognize(EarthOrScholar(top));
    decided = land.substr(0, 2) == "土" && doctor.substr(0, 2) == "士";
    tie = top;
  }
  ASSERT_TRUE(decided) << "no writing between 土 and 士 was decided by the character before it";
  SCSetRecognitionContext(nullptr, nullptr, 1);
  const std::string alone = Recognize(EarthOrScholar(tie));
  // The character before that changes the ranking, with the window it went to still in front.
  const char* before = alone.substr(0, 2) == "土" ? "博" : "领";
  SCSetRecognitionContext(before, first, 1);
  ASSERT_NE(Recognize(EarthOrScholar(tie)), alone);
  SetForegroundWindow(second);
  SetFocus(second);
  for (int i = 0; i < 100 && GetFocus() != second; ++i) Sleep(10);
  ASSERT_EQ(GetFocus(), second);
  EXPECT_EQ(Recognize(EarthOrScholar(tie)), alone);
  DestroyWindow(first);
  DestroyWindow(second);
  SCUsePersonalSamples(personal);
  SCExitRecognitionKernel();
}
