// Recognition of generated handwriting: well-known characters from their stroke templates, each
// distorted with seeds the model was not trained on, must come out first.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <sstream>

#include "screcog_engine.h"
#include "screcog_model.h"
#include "screcog_training.h"

using namespace screcog;

namespace {

struct Fixture {
  std::unique_ptr<Engine> engine;
  std::map<uint32_t, Template> templates;  // digits and letters, by code point
};

const Fixture& Shared() {
  static Fixture f = [] {
    Fixture f;
    std::string error;
    f.engine = Engine::Load(std::string(SCV_DATA_DIR) + "/screcog.model", &error);
    if (!f.engine) ADD_FAILURE() << error;
    for (Template& t : LoadHersheyTemplates(SCV_HERSHEY_FONT, &error))
      f.templates[t.unicode] = std::move(t);
    return f;
  }();
  if (!f.engine) std::abort();
  return f;
}

// Top-1 of `variants` samples of a character, written through the kernel point buffer; reshape,
// when given, changes the template first.
int TopOneHits(uint32_t unicode, const Distortion& d, int range, bool rare, unsigned seed,
               int variants, const std::function<void(Template*)>& reshape = nullptr) {
  const Fixture& f = Shared();
  Template hanzi;
  const Template* t = &hanzi;
  if (!LoadHanziTemplate(SCV_HANZI_WRITER_DATA, unicode, &hanzi)) {
    const auto it = f.templates.find(unicode);
    if (it == f.templates.end()) {
      ADD_FAILURE() << "no template for U+" << std::hex << unicode;
      return 0;
    }
    t = &it->second;
  }
  if (reshape) {
    if (t != &hanzi) hanzi = *t;
    reshape(&hanzi);
    t = &hanzi;
  }
  std::mt19937 rng(seed);
  int hits = 0;
  for (int i = 0; i < variants; ++i) {
    const std::vector<int16_t> buffer = ToPointBuffer(MakeVariant(*t, d, rng));
    char slot[514];
    const int n =
        f.engine->Recognize(buffer.data(), buffer.size() / 2, range, rare, slot, sizeof slot);
    const uint16_t want = t->gbk;
    if (n > 0 && static_cast<uint8_t>(slot[0]) == want >> 8 &&
        static_cast<uint8_t>(slot[1]) == (want & 0xFF))
      ++hits;
  }
  return hits;
}

// The code point of the UTF-8 sequence at *p (one to three bytes, as the test strings hold), and
// *p moved past it.
uint32_t DecodeUtf8(const char** p) {
  const auto* s = reinterpret_cast<const unsigned char*>(*p);
  if (s[0] < 0x80) return *p += 1, s[0];
  if (s[0] < 0xE0) return *p += 2, (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
  *p += 3;
  return (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
}

// Strokes k .. k + count - 1 of a template written as one, the pen carried from each end to the
// next start along a shallow bow.
void JoinStrokes(Template* t, size_t k, size_t count) {
  Stroke joined = t->strokes[k];
  for (size_t j = k + 1; j < k + count; ++j) {
    const Point a = joined.back(), b = t->strokes[j].front();
    for (int i = 1; i < 6; ++i) {
      const float u = i / 6.0f, bow = 0.3f * u * (1 - u);
      joined.push_back(
          {a.x + (b.x - a.x) * u - (b.y - a.y) * bow, a.y + (b.y - a.y) * u + (b.x - a.x) * bow});
    }
    joined.insert(joined.end(), t->strokes[j].begin(), t->strokes[j].end());
  }
  const auto first = t->strokes.begin() + static_cast<std::ptrdiff_t>(k);
  t->strokes.erase(first, first + static_cast<std::ptrdiff_t>(count));
  t->strokes.insert(t->strokes.begin() + static_cast<std::ptrdiff_t>(k), joined);
}

// Common characters of many strokes, for the joins (u8: the test sources are compiled to GBK).
const char* const kJoinTestCharacters =
    u8"我的是国学书爱飞马东西南北生年青语里面看出想起得说过还要家道进到能都没事情多长时候"
    u8"天下开着地用实样现当经对成然部最高因为明两新正外体理全者发意问种方知使提报真第感话";

}  // namespace

TEST(Recognition, WellKnownCharactersComeFirst) {
  // 中 国 人 我 的 是 永 学 写 书 爱 龙 飞 鸟 马 手
  const uint32_t common[] = {0x4E2D, 0x56FD, 0x4EBA, 0x6211, 0x7684, 0x662F, 0x6C38, 0x5B66,
                             0x5199, 0x4E66, 0x7231, 0x9F99, 0x98DE, 0x9E1F, 0x9A6C, 0x624B};
  // Two-stroke characters such as 人 have near rivals (入, 八, 卜) that a shaky sample can
  // resemble more (人 comes first in about 97 of 100 such samples): one miss in all is allowed,
  // never two of one character.
  int hits = 0;
  for (uint32_t c : common) {
    const int own = TopOneHits(c, RealisticDistortion(), kRangeHanzi, false, 424242 + c, 3);
    EXPECT_GE(own, 2) << "U+" << std::hex << c;
    hits += own;
  }
  EXPECT_GE(hits, 47);
}

// The whole character turned by 12 or 18 degrees either way, as mouse writing often is, then
// written with the realistic distortion (which turns it a little more or less): characters with
// several horizontals, which a turn moves furthest from their upright shape, still come first.
TEST(Recognition, TurnedCharactersComeFirst) {
  // 三 王 丰 百 青 里 量 事 重 喜 目 其
  const uint32_t level[] = {0x4E09, 0x738B, 0x4E30, 0x767E, 0x9752, 0x91CC,
                            0x91CF, 0x4E8B, 0x91CD, 0x559C, 0x76EE, 0x5176};
  for (const double degrees : {12.0, -12.0, 18.0, -18.0}) {
    const double a = degrees * 3.14159265358979 / 180;
    const auto turn = [a](Template* t) {
      for (Stroke& s : t->strokes)
        for (Point& p : s) {
          const double x = p.x - 512, y = p.y - 450;
          p = {static_cast<float>(512 + x * std::cos(a) - y * std::sin(a)),
               static_cast<float>(450 + x * std::sin(a) + y * std::cos(a))};
        }
    };
    int hits = 0;
    for (uint32_t c : level)
      hits += TopOneHits(c, RealisticDistortion(), kRangeHanzi, false, 31 + c, 4, turn);
    EXPECT_GE(hits, 44) << hits << " " << degrees << " degrees";
  }
}

// One stroke moved away from its place by a tenth of the box, down and to the right: the rest
// of the character still carries it.
TEST(Recognition, CharactersWithOneStrokeDisplacedComeFirst) {
  // 中 国 我 的 是 学 书 爱 飞 马, each stroke of each in turn
  const uint32_t common[] = {0x4E2D, 0x56FD, 0x6211, 0x7684, 0x662F,
                             0x5B66, 0x4E66, 0x7231, 0x98DE, 0x9A6C};
  int hits = 0, tries = 0;
  for (uint32_t c : common) {
    Template t;
    ASSERT_TRUE(LoadHanziTemplate(SCV_HANZI_WRITER_DATA, c, &t));
    for (size_t k = 0; k < t.strokes.size(); ++k) {
      const auto displace = [k](Template* t) {
        for (Point& p : t->strokes[k]) p = {p.x + 72, p.y + 72};
      };
      hits += TopOneHits(c, MildDistortion(), kRangeHanzi, false, 57 + c + k, 1, displace);
      ++tries;
    }
  }
  EXPECT_GE(hits, tries * 9 / 10) << hits << " of " << tries;
}

// Strokes run into each other, as fast writing joins them: four strokes in a row written as one,
// the pen carried from each end to the next start along a shallow bow, at every place in turn.
// A join must not move the character or make it look smaller than the same strokes apart.
TEST(Recognition, CharactersWithJoinedStrokesComeFirst) {
  Distortion d = RealisticDistortion();
  d.joinRate = 0;
  int hits = 0, apart = 0, tries = 0;
  for (const char* p = kJoinTestCharacters; *p;) {
    const uint32_t c = DecodeUtf8(&p);
    Template t;
    ASSERT_TRUE(LoadHanziTemplate(SCV_HANZI_WRITER_DATA, c, &t));
    for (size_t k = 0; k + 4 <= t.strokes.size(); ++k) {
      const auto join = [k](Template* t) { JoinStrokes(t, k, 4); };
      hits += TopOneHits(c, d, kRangeHanzi, false, 91 + c + k, 2, join);
      apart += TopOneHits(c, d, kRangeHanzi, false, 91 + c + k, 2);
      tries += 2;
    }
  }
  // Joins cost at most two points against the same writing with the strokes apart.
  EXPECT_GE(hits, apart - tries / 50) << hits << " joined, " << apart << " apart, of " << tries;
}

// Real characters, each pair of neighbouring strokes joined in turn, in shaky writing: the joins
// that run upwards or back to the left (most of them: the next stroke mostly starts there) are
// found and lifted; the same writing with its strokes apart seldom has a piece lifted, though
// some strokes of their own have such a piece (乙, 阝, 及).
TEST(Recognition, JoinsBetweenStrokesAreFound) {
  Distortion d = RealisticDistortion();
  d.joinRate = 0;
  size_t joins = 0, foundJoined = 0, foundApart = 0, apart = 0;
  Ink lifted;
  for (const char* p = kJoinTestCharacters; *p;) {
    const uint32_t c = DecodeUtf8(&p);
    Template t;
    ASSERT_TRUE(LoadHanziTemplate(SCV_HANZI_WRITER_DATA, c, &t));
    std::mt19937 rng(c);
    foundApart += LiftJoins(MakeVariant(t, d, rng), &lifted);
    ++apart;
    for (size_t k = 0; k + 2 <= t.strokes.size(); ++k) {
      Template joined = t;
      JoinStrokes(&joined, k, 2);
      foundJoined += std::min<size_t>(1, LiftJoins(MakeVariant(joined, d, rng), &lifted));
      ++joins;
    }
  }
  // 469 of 558 joins found, 3 pieces lifted in 82 characters written apart.
  EXPECT_GE(foundJoined, joins * 3 / 4) << foundJoined << " of " << joins;
  EXPECT_LE(foundApart, apart / 10) << foundApart << " in " << apart;
}

// Loose mouse writing: every stroke turned on its own (11 degrees either way as a standard
// deviation), and shifted and scaled on its own more than in heavy writing, over the realistic
// distortion. The character as a whole still carries it: about 91 % of these come first.
TEST(Recognition, CharactersWithEveryStrokeTurnedComeFirst) {
  // 中 国 人 我 的 是 永 学 写 书 爱 龙 飞 鸟 马 手 们 说 时 要 就 会 得 想
  const uint32_t common[] = {0x4E2D, 0x56FD, 0x4EBA, 0x6211, 0x7684, 0x662F, 0x6C38, 0x5B66,
                             0x5199, 0x4E66, 0x7231, 0x9F99, 0x98DE, 0x9E1F, 0x9A6C, 0x624B,
                             0x4EEC, 0x8BF4, 0x65F6, 0x8981, 0x5C31, 0x4F1A, 0x5F97, 0x60F3};
  Distortion loose = RealisticDistortion();
  loose.turn = 0.2f;
  loose.placement = 2.2f;
  int hits = 0;
  for (uint32_t c : common) hits += TopOneHits(c, loose, kRangeHanzi, false, 913 + c, 16);
  EXPECT_GE(hits, 340) << hits << " of 384";
}

// Characters with a look-alike of another stroke count (阐 and 闹, 鄙 and 邮, 灵 and 灭, 坐 and
// 生, ...): the direction features do not see the count, the final ordering does. Heavy writing
// with every stroke turned and placed loosely on its own (where the count matters most: the fine
// ink sees most look-alikes apart when the strokes stay in place), with the model's table against
// the same model with its weight set to 0: written stroke by stroke, more come first (995 against
// 964 of 1128); with a quarter of the strokes running on into the next, which the table has
// learned to expect, about as many (946 against 953).
TEST(Recognition, TheStrokeCountTellsLookAlikesApart) {
  const char* chars =
      u8"钮空秤瘩拢煮造疾咯芽漫撮内铃阐妮枢鄙堂刘跌灵滓胎袁繁淘狭街兹坐呕"
      u8"勇郸阵橡腰莱川榴纪沿缺愉敦涪孰";
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(std::string(SCV_DATA_DIR) + "/screcog.model", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ModelData m;
  std::string error;
  ASSERT_TRUE(ParseModel(bytes.data(), bytes.size(), &m, &error)) << error;
  ASSERT_GT(m.strokeWeight, 0);
  m.strokeWeight = 0;
  const auto blindBytes = SerializeModel(m);
  const auto blind = Engine::LoadFromMemory(blindBytes.data(), blindBytes.size(), &error);
  ASSERT_NE(blind, nullptr) << error;
  const Engine& seeing = *Shared().engine;
  for (const float joinRate : {0.0f, 0.25f}) {
    Distortion d = HeavyDistortion();
    d.turn = 0.15f;
    d.placement = 2.2f;
    d.joinRate = joinRate;
    int with = 0, without = 0, tries = 0;
    for (const char* p = chars; *p;) {
      const uint32_t c = DecodeUtf8(&p);
      Template t;
      ASSERT_TRUE(LoadHanziTemplate(SCV_HANZI_WRITER_DATA, c, &t));
      std::mt19937 rng(4711 + c);
      for (int i = 0; i < 24; ++i, ++tries) {
        const Ink ink = MakeVariant(t, d, rng);
        const auto a = seeing.Rank(ink, kRangeHanzi, false, 1);
        const auto b = blind->Rank(ink, kRangeHanzi, false, 1);
        with += !a.empty() && a[0].gbk == t.gbk;
        without += !b.empty() && b[0].gbk == t.gbk;
      }
    }
    if (joinRate == 0)
      EXPECT_GE(with, without + tries / 100) << with << " against " << without << " of " << tries;
    else
      EXPECT_GE(with, without - tries / 100) << with << " against " << without << " of " << tries;
  }
}

// Real hands shear their horizontals upward on their own, verticals kept upright: in 七 such a
// horizontal rises as steeply as the first stroke of 匕 lies, and in 干 as the first of 千; only
// the rest of the character (the upright strokes that do not lean with it) tells it is one. The
// first horizontal turned up about its left third to 30 degrees, the other strokes as written:
// of 40 samples, 七 comes first in 38 and 干 in 22 (the model before real hands in its training,
// turning the writing back instead of shearing it: 34 and 16).
TEST(Recognition, SteepHorizontalsStillReadAsHorizontals) {
  struct Case {
    uint32_t unicode;
    size_t stroke;  // the horizontal
    int least;      // of 40 samples first
  };
  // 七 (not 匕), 干 (not 千)
  const Case cases[] = {{0x4E03, 0, 37}, {0x5E72, 0, 20}};
  for (const Case& c : cases) {
    const auto steep = [&c](Template* t) {
      Stroke& s = t->strokes[c.stroke];
      const Point a = s.front(), b = s.back();
      const float pivotX = a.x + (b.x - a.x) / 3, pivotY = a.y + (b.y - a.y) / 3;
      // From the stroke's own slope (y grows downwards) to 30 degrees up.
      const float turn = -0.5236f - std::atan2(b.y - a.y, b.x - a.x);
      const float ct = std::cos(turn), st = std::sin(turn);
      for (Point& p : s) {
        const float x = p.x - pivotX, y = p.y - pivotY;
        p = {pivotX + ct * x - st * y, pivotY + st * x + ct * y};
      }
    };
    const int hits = TopOneHits(c.unicode, RealisticDistortion(), kRangeHanzi, false,
                                3000 + c.unicode, 40, steep);
    EXPECT_GE(hits, c.least) << "U+" << std::hex << c.unicode << ": " << std::dec << hits;
  }
}

// Real hands write a box's corner round, often as a loop: the pen runs on past the corner, comes
// back round over it and goes down. 中 with its box's corner so written still reads 中 (not 申,
// 由 or 史), and 口 and 田 theirs: of 40 samples with a loop a third as wide as the box, 39, 33
// and 24 (the model before real hands in its training: 38, 30 and 19).
TEST(Recognition, LoopedCornersStillReadAsCorners) {
  struct Case {
    uint32_t unicode;
    size_t stroke;  // the one that turns at the box's top right
    int least;      // of 40 samples first
  };
  // 中 口 田
  const Case cases[] = {{0x4E2D, 1, 37}, {0x53E3, 1, 32}, {0x7530, 1, 22}};
  for (const Case& c : cases) {
    const auto loop = [&c](Template* t) {
      Stroke& s = t->strokes[c.stroke];
      // The sharpest turn of the stroke: where its run to the right becomes a run down.
      size_t corner = 1;
      float most = 0;
      for (size_t i = 1; i + 1 < s.size(); ++i) {
        const float ax = s[i].x - s[i - 1].x, ay = s[i].y - s[i - 1].y;
        const float bx = s[i + 1].x - s[i].x, by = s[i + 1].y - s[i].y;
        const float turn = std::fabs(std::atan2(ax * by - ay * bx, ax * bx + ay * by));
        if (turn > most) most = turn, corner = i;
      }
      // A loop of 180 units across, above and to the right of the corner: on to the right, up,
      // back to the left and down through the corner again.
      const Point v = s[corner];
      Stroke looped(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(corner) + 1);
      for (int k = 1; k < 16; ++k) {
        const float a = 2.356f - 6.2832f * k / 16;
        looped.push_back({v.x + 64 + 90 * std::cos(a), v.y - 64 + 90 * std::sin(a)});
      }
      looped.insert(looped.end(), s.begin() + static_cast<std::ptrdiff_t>(corner), s.end());
      s = std::move(looped);
    };
    const int hits = TopOneHits(c.unicode, RealisticDistortion(), kRangeHanzi, false,
                                5000 + c.unicode, 40, loop);
    EXPECT_GE(hits, c.least) << "U+" << std::hex << c.unicode << ": " << std::dec << hits;
  }
}

TEST(Recognition, TraditionalCharactersOnlyWhenRareIsAsked) {
  // 書 愛 龍 飛 鳥 馬: beyond GB2312, so only re-recognition offers them.
  const uint32_t traditional[] = {0x66F8, 0x611B, 0x9F8D, 0x98DB, 0x9CE5, 0x99AC};
  for (uint32_t c : traditional) {
    EXPECT_EQ(TopOneHits(c, MildDistortion(), kRangeHanzi, true, 777 + c, 2), 2)
        << "U+" << std::hex << c;
    EXPECT_EQ(TopOneHits(c, MildDistortion(), kRangeHanzi, false, 777 + c, 2), 0)
        << "U+" << std::hex << c;
  }
}

TEST(Recognition, DigitsAndLetters) {
  // Full-width ２ ３ ５ ７ Ａ Ｇ ｋ ｒ from single-font shapes; letters that differ from their
  // other case and from digits.
  const struct {
    uint32_t unicode;
    int range;
  } cases[] = {{0xFF12, kRangeDigits},  {0xFF13, kRangeDigits},  {0xFF15, kRangeDigits},
               {0xFF17, kRangeDigits},  {0xFF21, kRangeLetters}, {0xFF27, kRangeLetters},
               {0xFF4B, kRangeLetters}, {0xFF52, kRangeLetters}};
  for (const auto& c : cases) {
    EXPECT_EQ(TopOneHits(c.unicode, RealisticDistortion(), c.range, false, 99 + c.unicode, 3), 3)
        << "U+" << std::hex << c.unicode;
  }
}

TEST(CharacterCounts, WordCountsGoToEachCharacterAndGiveRarities) {
  // Lines as in jieba's word list (UTF-8); malformed ones are skipped and counted.
  std::istringstream words(
      u8"中国 100 ns\n"
      u8"中 50\n"
      u8"国家 20 n\n"
      "\n"
      u8"坏行\n"
      u8"负数 -3\n"
      "\xE4\xB8 7\n");
  size_t bad = 0;
  const auto counts = CountCharacters(words, &bad);
  EXPECT_EQ(bad, 3u);
  EXPECT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts.at(U'中'), 150);
  EXPECT_EQ(counts.at(U'国'), 120);
  EXPECT_EQ(counts.at(U'家'), 20);

  std::vector<Template> classes(5);
  const std::pair<char32_t, uint8_t> kinds[] = {{U'中', kCommonHanzi},
                                                {U'家', kCommonHanzi},
                                                {U'爨', kRareHanzi},
                                                {U'国', kCommonHanzi},
                                                {U'７', kDigit}};
  for (size_t i = 0; i < classes.size(); ++i) {
    classes[i].unicode = kinds[i].first;
    classes[i].kind = kinds[i].second;
  }
  const std::vector<uint8_t> rarity = Rarities(classes, counts);
  auto units = [](double count) {
    return static_cast<uint8_t>(std::lround(std::log(151 / (count + 1)) / kRarityUnit));
  };
  EXPECT_EQ(rarity[0], 0);           // the commonest
  EXPECT_EQ(rarity[1], units(20));   // ln(151 / 21) = 1.97 nats
  EXPECT_EQ(rarity[2], units(0));    // never seen: ln 151 = 5.02 nats
  EXPECT_EQ(rarity[3], units(120));  // the median of the three GB2312 hanzi
  EXPECT_EQ(rarity[4], units(120));  // a digit: that median
}
