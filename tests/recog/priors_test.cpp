// What the kernel adds to the engine: the priors of running text, which move a near tie and
// never a writing the engine reads clearly, and the user's own hand, whose style learned from a
// few characters helps characters he never taught.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "screcog_engine.h"
#include "screcog_personal.h"
#include "screcog_priors.h"
#include "screcog_training.h"

using namespace screcog;

namespace {

// Common characters (UTF-8), the first ones taught in the style test.
const char kCommon[] =
    u8"的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学"
    u8"对可她里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头"
    u8"面公同三已老从动两长知民样现分将外但身些与高意进把法此实回二理美点月明其种声全工己话";

std::vector<uint32_t> CodePoints(const char* text) {
  std::vector<uint32_t> out;
  for (const auto* s = reinterpret_cast<const unsigned char*>(text); *s; s += 3)
    out.push_back((s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu));
  return out;
}

struct Fixture {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Priors> priors;
  std::vector<Template> common;
};

const Fixture& Shared() {
  static Fixture f = [] {
    Fixture f;
    std::string error;
    f.engine = Engine::Load(std::string(SCV_DATA_DIR) + "/screcog.model", &error);
    if (!f.engine) ADD_FAILURE() << error;
    f.priors = Priors::Load(std::string(SCV_DATA_DIR) + "/" + kPriorsFileName, &error);
    if (!f.priors) ADD_FAILURE() << error;
    for (uint32_t cp : CodePoints(kCommon)) {
      Template t;
      if (LoadHanziTemplate(SCV_HANZI_WRITER_DATA, cp, &t)) f.common.push_back(std::move(t));
    }
    return f;
  }();
  if (!f.engine || !f.priors || f.common.size() < 100) std::abort();
  return f;
}

uint16_t Gbk(const char* utf8) {
  return GbkOf(CodePoints(utf8)[0]);
}

}  // namespace

TEST(Priors, ReadAsRunningTextHasIt) {
  const Priors& p = *Shared().priors;
  EXPECT_LT(p.RarityNats(Gbk(u8"的")), p.RarityNats(Gbk(u8"妁")));
  EXPECT_LT(p.RarityNats(Gbk(u8"是")), 1.0f);
  EXPECT_GT(p.LiftNats(Gbk(u8"我"), Gbk(u8"们")), 2.0f);
  EXPECT_GT(p.LiftNats(Gbk(u8"今"), Gbk(u8"日")), p.LiftNats(Gbk(u8"今"), Gbk(u8"曰")));
  EXPECT_EQ(p.LiftNats(Gbk(u8"们"), Gbk(u8"妁")), 0.0f);
  EXPECT_EQ(p.LiftNats(0, Gbk(u8"们")), 0.0f);
}

TEST(Priors, DamagedDataIsRefused) {
  std::string error;
  const std::string path = std::string(SCV_DATA_DIR) + "/" + kPriorsFileName;
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), {});
  ASSERT_TRUE(Priors::FromMemory(good.data(), good.size(), &error)) << error;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>*)> damage;
  };
  const Case cases[] = {
      {"truncated", [](std::vector<uint8_t>* f) { f->resize(f->size() - 3); }},
      {"a byte flipped", [](std::vector<uint8_t>* f) { (*f)[f->size() / 2] ^= 0x40; }},
      {"foreign", [](std::vector<uint8_t>* f) { (*f)[0] = 'X'; }},
      {"other version", [](std::vector<uint8_t>* f) { (*f)[8] = 9; }},
      {"empty", [](std::vector<uint8_t>* f) { f->clear(); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    c.damage(&bad);
    EXPECT_EQ(Priors::FromMemory(bad.data(), bad.size(), &error), nullptr) << c.what;
  }
}

// Every written sample under every one of many characters before it, chosen to lift its
// rivals: the first candidate changes only where the engine found a rival about as near, and
// near ties do move.
TEST(Priors, MoveANearTieAndNeverAClearWriting) {
  const Fixture& f = Shared();
  const PriorWeights w;
  const std::vector<uint32_t> before = CodePoints(kCommon);
  std::mt19937 rng(31);
  size_t clear = 0, moved = 0;
  for (const Template& t : f.common) {
    const Ink ink = MakeVariant(t, HeavyDistortion(), rng);
    const std::vector<Candidate> engine = f.engine->Rank(ink, kRangeHanzi, false, 30);
    ASSERT_GE(engine.size(), 2u);
    const float lead = engine[1].distance - engine[0].distance;
    clear += lead > w.MaxShift();
    for (uint32_t cp : before) {
      std::vector<Candidate> ranked = engine;
      f.priors->Rerank(&ranked, GbkOf(cp), w);
      if (ranked[0].gbk == engine[0].gbk) continue;
      ++moved;
      EXPECT_LE(lead, w.MaxShift()) << t.unicode;
      for (const Candidate& c : engine) {
        if (c.gbk == ranked[0].gbk) {
          EXPECT_LE(c.distance - engine[0].distance, w.MaxShift());
        }
      }
    }
  }
  // Neither property holds by there being nothing to test.
  EXPECT_GT(clear, f.common.size() / 2);
  EXPECT_GT(moved, 0u);
}

// 土 and 士 differ only in which horizontal is the longer: a writing between the two is a near
// tie, which the character before it decides (领土 "territory", 博士 "doctor").
TEST(Priors, TheCharacterBeforeDecidesALookAlike) {
  const Fixture& f = Shared();
  const PriorWeights w;
  const uint16_t earth = Gbk(u8"土"), scholar = Gbk(u8"士");
  bool decided = false;
  for (float top = 20; top <= 50 && !decided; top += 1) {
    const float bottom = 70 - top;
    const Ink ink = {{{50 - top, 35}, {50 + top, 35}},
                     {{50, 8}, {50, 90}},
                     {{50 - bottom, 90}, {50 + bottom, 90}}};
    const std::vector<Candidate> engine = f.engine->Rank(ink, kRangeHanzi, false, 10);
    const auto land = RankWithPriors(*f.engine, *f.priors, ink, kRangeHanzi, Gbk(u8"领"), w, 10);
    const auto doctor = RankWithPriors(*f.engine, *f.priors, ink, kRangeHanzi, Gbk(u8"博"), w, 10);
    decided = land[0].gbk == earth && doctor[0].gbk == scholar;
  }
  EXPECT_TRUE(decided) << "no writing between 土 and 士 was decided by the character before it";
}

// Twenty characters taught in a hand whose horizontals rise steeply: other characters in that hand,
// never taught, read better, and a plain hand learns no style at all.
TEST(PersonalHand, AStyleTaughtOnSomeCharactersHelpsOthers) {
  const Fixture& f = Shared();
  const WritingStyle rising{0.5f, 1};
  std::mt19937 rng(7);
  const size_t kTaught = 20;
  std::vector<PersonalSample> taught, plain;
  for (size_t i = 0; i < kTaught; ++i) {
    const Ink ink = MakeVariant(f.common[i], RealisticDistortion(), rng);
    taught.push_back({f.common[i].gbk, WithStyle(ink, rising)});
    plain.push_back({f.common[i].gbk, ink});
  }
  EXPECT_TRUE(LearnHand(*f.engine, plain).style.Plain());
  const PersonalHand hand = LearnHand(*f.engine, taught);
  EXPECT_GT(hand.style.rise, 0.1f);
  int before = 0, after = 0;
  for (size_t i = kTaught; i < f.common.size(); ++i) {
    const Ink ink = WithStyle(MakeVariant(f.common[i], RealisticDistortion(), rng), rising);
    before += f.engine->Rank(ink, kRangeHanzi, false, 1)[0].gbk == f.common[i].gbk;
    after +=
        f.engine->Rank(hand.Unstyled(ink), kRangeHanzi, false, 1, hand.prototypes.get())[0].gbk ==
        f.common[i].gbk;
  }
  EXPECT_GE(after, before + 5) << before << " -> " << after;
}

// 太 written without its dot is 大 to the engine; taught so, it comes first written the same way
// again, with the priors as without: a character the user taught is no rarer than what it looks
// like.
TEST(PersonalHand, ATaughtCharacterKeepsItsPlaceUnderThePriors) {
  const Fixture& f = Shared();
  Template big;
  ASSERT_TRUE(LoadHanziTemplate(SCV_HANZI_WRITER_DATA, CodePoints(u8"大")[0], &big));
  const uint16_t grand = Gbk(u8"太");
  std::mt19937 rng(3);
  const Ink taught = MakeVariant(big, RealisticDistortion(), rng);
  const PersonalHand hand = LearnHand(*f.engine, {{grand, taught}});
  ASSERT_NE(f.engine->Rank(taught, kRangeHanzi, false, 1)[0].gbk, grand);
  // Its strokes moved apart further and further: from the taught writing to one the engine
  // reads as 大 even with the sample, through the near ties between.
  int asTaught = 0, lostToPriors = 0, steps = 0;
  for (float apart = 0; apart < 0.3f; apart += 0.01f, ++steps) {
    Ink ink = taught;
    float size = 0;
    for (const Stroke& s : ink)
      for (const Point& p : s)
        size = std::max({size, std::fabs(p.x - ink[0][0].x), std::fabs(p.y - ink[0][0].y)});
    for (size_t k = 0; k < ink.size(); ++k)
      for (Point& p : ink[k]) p.x += (k % 2 ? 1 : -1) * apart * size;
    ink = hand.Unstyled(ink);
    const bool first =
        f.engine->Rank(ink, kRangeHanzi, false, 1, hand.prototypes.get())[0].gbk == grand;
    asTaught += first;
    // Where the sample brings it first, the priors keep it there (they may lift it in a near tie
    // too: a taught character counts as a common one).
    lostToPriors +=
        first && RankWithPriors(*f.engine, *f.priors, ink, kRangeHanzi, 0, PriorWeights(), 1,
                                hand.prototypes.get(), &hand.taught)[0]
                         .gbk != grand;
  }
  ASSERT_GT(asTaught, 0);
  ASSERT_LT(asTaught, steps);
  EXPECT_EQ(lostToPriors, 0);
}
