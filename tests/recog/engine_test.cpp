// The recognition engine's contract: point-buffer parsing, the result slot, range bits, the GBK
// output form, and the refusal of damaged model files.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <thread>

#include "screcog_bytes.h"
#include "screcog_engine.h"

using screcog::Engine;
using screcog::Ink;

namespace {

const std::string kModelPath = std::string(SCV_DATA_DIR) + "/screcog.model";

std::vector<uint8_t> ReadModelBytes() {
  std::ifstream in(kModelPath, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

const Engine& SharedEngine() {
  static std::unique_ptr<Engine> engine = [] {
    std::string error;
    auto e = Engine::Load(kModelPath, &error);
    if (!e) ADD_FAILURE() << error;
    return e;
  }();
  if (!engine) std::abort();
  return *engine;
}

// A buffer of exactly the given pairs: any read past them is caught by the address sanitizer.
std::vector<int16_t> Buffer(std::initializer_list<std::pair<int, int>> pairs) {
  std::vector<int16_t> b;
  for (auto [x, y] : pairs) {
    b.push_back(static_cast<int16_t>(x));
    b.push_back(static_cast<int16_t>(y));
  }
  return b;
}

// 十: a horizontal and a vertical stroke crossing in the middle.
std::vector<int16_t> Ten(int size = 100, int x0 = 0, int y0 = 0) {
  std::vector<int16_t> b;
  auto add = [&](int x, int y) {
    b.push_back(static_cast<int16_t>(x0 + x * size / 100));
    b.push_back(static_cast<int16_t>(y0 + y * size / 100));
  };
  auto end = [&](int16_t y) { b.insert(b.end(), {int16_t{-1}, y}); };
  for (int x = 10; x <= 90; x += 5) add(x, 48);
  end(0);
  for (int y = 8; y <= 94; y += 5) add(50, y);
  end(0);
  end(-1);
  return b;
}

std::vector<uint16_t> Codes(const char* result, int count) {
  std::vector<uint16_t> codes;
  for (int i = 0; i < count; ++i)
    codes.push_back(static_cast<uint16_t>(static_cast<uint8_t>(result[2 * i]) << 8 |
                                          static_cast<uint8_t>(result[2 * i + 1])));
  return codes;
}

}  // namespace

TEST(PointBuffer, ParsesStrokesAndTerminators) {
  struct Case {
    const char* name;
    std::vector<int16_t> buffer;
    size_t limit;  // 0: the whole buffer
    std::vector<size_t> strokeSizes;
  } cases[] = {
      {"empty character", Buffer({{-1, -1}}), 0, {}},
      {"two strokes", Buffer({{1, 2}, {3, 4}, {-1, 0}, {5, 6}, {-1, 0}, {-1, -1}}), 0, {2, 1}},
      {"nothing after the end counts",
       Buffer({{1, 1}, {-1, 0}, {-1, -1}, {7, 7}, {-1, 0}}),
       0,
       {1}},
      {"empty strokes dropped", Buffer({{-1, 0}, {-1, 0}, {2, 2}, {-1, 0}, {-1, -1}}), 0, {1}},
      {"no terminator within the limit",
       Buffer({{1, 1}, {2, 2}, {3, 3}, {-1, 0}, {-1, -1}}),
       2,
       {2}},
      {"stroke end missing before the character end", Buffer({{1, 1}, {2, 2}, {-1, -1}}), 0, {2}},
      {"negative coordinates other than the markers are points",
       Buffer({{-1, 5}, {-2, 0}, {-1, -2}, {-1, 0}, {-1, -1}}),
       0,
       {3}},
  };
  for (auto& c : cases) {
    const size_t limit = c.limit ? c.limit : c.buffer.size() / 2;
    const Ink ink = screcog::ParsePointBuffer(c.buffer.data(), limit);
    std::vector<size_t> sizes;
    for (const auto& s : ink) sizes.push_back(s.size());
    EXPECT_EQ(sizes, c.strokeSizes) << c.name;
  }
  EXPECT_TRUE(screcog::ParsePointBuffer(nullptr, 100).empty());
  const auto one = Buffer({{1, 1}, {-1, -1}});
  EXPECT_TRUE(screcog::ParsePointBuffer(one.data(), 0).empty());
  const auto big = Buffer({{32767, -32768}, {-32768, 32767}, {-1, -1}});
  const Ink ink = screcog::ParsePointBuffer(big.data(), 3);
  ASSERT_EQ(ink.size(), 1u);
  EXPECT_EQ(ink[0][0].x, 32767);
  EXPECT_EQ(ink[0][0].y, -32768);
}

TEST(Recognize, ResultSlotForm) {
  const Engine& engine = SharedEngine();
  const auto ten = Ten();
  char slot[514];
  std::memset(slot, 0x5A, sizeof slot);
  const int n = engine.Recognize(ten.data(), ten.size() / 2, 1, false, slot, sizeof slot);
  ASSERT_EQ(n, 10);
  EXPECT_EQ(slot[20], 0);
  for (size_t i = 21; i < sizeof slot; ++i) ASSERT_EQ(slot[i], 0x5A) << "byte " << i;
  auto codes = Codes(slot, n);
  EXPECT_EQ(std::string(slot, 2), "十");
  for (uint16_t c : codes) {
    EXPECT_GE(c >> 8, 0xB0);  // GB2312 hanzi rows
    EXPECT_LE(c >> 8, 0xF7);
    EXPECT_GE(c & 0xFF, 0xA1);
  }
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end()) << "a candidate twice";

  // Small slots get as many whole characters as fit, always terminated.
  for (size_t size : {0u, 1u, 2u, 3u, 5u, 8u}) {
    char small[16];
    std::memset(small, 0x5A, sizeof small);
    const int got = engine.Recognize(ten.data(), ten.size() / 2, 1, false, small, size);
    EXPECT_EQ(got, size ? static_cast<int>((size - 1) / 2) : 0) << size;
    if (size) {
      EXPECT_EQ(small[2 * got], 0) << size;
    }
    for (size_t i = size; i < sizeof small; ++i) ASSERT_EQ(small[i], 0x5A) << size;
  }
}

TEST(Recognize, DegenerateInputGivesAnEmptyOrBoundedSet) {
  const Engine& engine = SharedEngine();
  char slot[514];
  auto run = [&](const std::vector<int16_t>& b, size_t limit) {
    std::memset(slot, 0x5A, sizeof slot);
    const int n = engine.Recognize(b.data(), limit, 7, true, slot, sizeof slot);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 10);
    EXPECT_EQ(slot[2 * n], 0);
    return n;
  };
  EXPECT_EQ(run(Buffer({{-1, -1}}), 1), 0);
  EXPECT_EQ(run(Buffer({{-1, 0}, {-1, 0}, {-1, -1}}), 3), 0);
  EXPECT_EQ(engine.Recognize(nullptr, 100, 1, false, slot, sizeof slot), 0);
  EXPECT_EQ(slot[0], 0);
  EXPECT_EQ(engine.Recognize(Ten().data(), 100, 1, false, nullptr, 514), 0);

  // 10,000 points and no terminator anywhere: read up to the limit, not beyond.
  std::vector<int16_t> many;
  for (int i = 0; i < 10000; ++i) {
    many.push_back(static_cast<int16_t>(i % 300));
    many.push_back(static_cast<int16_t>((i * 7) % 200));
  }
  EXPECT_GT(run(many, 10000), 0);
  // Huge coordinates, single points, a 248-point stroke.
  EXPECT_GT(
      run(Buffer({{32767, 32767}, {-32768, -32768}, {-1, 0}, {32767, -32768}, {-1, 0}, {-1, -1}}),
          6),
      0);
  EXPECT_GT(run(Buffer({{5, 5}, {-1, 0}, {-1, -1}}), 3), 0);
  EXPECT_GT(run(Buffer({{5, 5}, {-1, 0}, {5, 5}, {-1, 0}, {5, 5}, {-1, 0}, {-1, -1}}), 7), 0);
  std::vector<int16_t> long248;
  for (int i = 0; i < 248; ++i) {
    long248.push_back(static_cast<int16_t>(10 + i));
    long248.push_back(static_cast<int16_t>(100 + (i % 20)));
  }
  long248.insert(long248.end(), {-1, 0, -1, -1});
  EXPECT_GT(run(long248, long248.size() / 2), 0);
}

TEST(Recognize, SizeAndPositionDoNotMatter) {
  const Engine& engine = SharedEngine();
  for (auto [size, x0, y0] : {std::tuple{40, 0, 0},
                              {100, 5000, 3000},
                              {3000, 20000, 20000},
                              {30000, 0, 0},
                              {60, 30000, 100}}) {
    const auto ten = Ten(size, x0, y0);
    char slot[514];
    ASSERT_GT(engine.Recognize(ten.data(), ten.size() / 2, 1, false, slot, sizeof slot), 0);
    EXPECT_EQ(std::string(slot, 2), "十") << size << " at " << x0 << "," << y0;
  }
}

TEST(Recognize, RangeBitsChooseTheCandidateSet) {
  const Engine& engine = SharedEngine();
  const auto ten = Ten();
  auto isDigit = [](uint16_t c) { return c >= 0xA3B0 && c <= 0xA3B9; };
  auto isLetter = [](uint16_t c) {
    return (c >= 0xA3C1 && c <= 0xA3DA) || (c >= 0xA3E1 && c <= 0xA3FA);
  };
  auto isCommon = [](uint16_t c) { return c >= 0xB0A1 && (c & 0xFF) >= 0xA1 && c <= 0xF7FE; };
  struct Case {
    int range;
    bool rare;
    std::function<bool(uint16_t)> allowed;
    int minimum;  // candidates expected at least
  } cases[] = {
      {1, false, isCommon, 10},
      {2, false, isDigit, 10},
      {4, false, isLetter, 10},
      {6, false, [&](uint16_t c) { return isDigit(c) || isLetter(c); }, 10},
      {3, false, [&](uint16_t c) { return isDigit(c) || isCommon(c); }, 10},
      {2, true, isDigit, 10},  // rare widens the hanzi only
      {0, false, [](uint16_t) { return false; }, 0},
      {8, true, [](uint16_t) { return false; }, 0},
  };
  for (const Case& c : cases) {
    char slot[514];
    const int n = engine.Recognize(ten.data(), ten.size() / 2, c.range, c.rare, slot, sizeof slot);
    EXPECT_GE(n, c.minimum) << c.range;
    for (uint16_t code : Codes(slot, n)) {
      EXPECT_TRUE(c.allowed(code)) << "range " << c.range << " gave " << std::hex << code;
    }
  }
  // Digits and letters come out full-width: a drawn "1" is "１" (A3B1).
  const auto one = Buffer({{50, 5}, {50, 30}, {50, 60}, {50, 95}, {-1, 0}, {-1, -1}});
  char slot[514];
  ASSERT_GT(engine.Recognize(one.data(), one.size() / 2, 2, false, slot, sizeof slot), 0);
  EXPECT_EQ(std::string(slot, 2), "１");
}

TEST(Recognize, ConcurrentCallsAgree) {
  const Engine& engine = SharedEngine();
  const auto ten = Ten();
  char expected[514];
  engine.Recognize(ten.data(), ten.size() / 2, 7, true, expected, sizeof expected);
  std::atomic<int> mismatches{0};
  auto worker = [&] {
    for (int i = 0; i < 50; ++i) {
      char slot[514];
      engine.Recognize(ten.data(), ten.size() / 2, 7, true, slot, sizeof slot);
      if (std::strcmp(slot, expected) != 0) ++mismatches;
    }
  };
  std::thread a(worker), b(worker);
  a.join();
  b.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(Recognize, WidePassesAgreeOnEveryProcessor) {
  // Each coarse pass this processor runs (AVX2 on 16-bit values and on bytes, the byte dot
  // products of AVX-VNNI), with the AVX2 projections and full comparisons beside it, ranks as the
  // baseline instructions do, to the last bit of every distance: on
  // scribbles, on writing placed far off the usual values (the readings as bytes then need their
  // offsets), and on writing spread too wide for bytes.
  using screcog::CoarseVariant;
  const Engine& engine = SharedEngine();
  std::vector<Ink> inks;
  for (int i = 0; i < 60; ++i) {
    Ink ink;
    const int strokes = 1 + i % 9;
    for (int s = 0; s < strokes; ++s) {
      screcog::Stroke stroke;
      for (int k = 0; k < 12; ++k)
        stroke.push_back({std::round(100 + 80 * std::sin(0.7f * i + 1.3f * s + 0.2f * k)),
                          std::round(100 + 80 * std::cos(1.1f * i + 0.4f * s - 0.15f * k))});
      ink.push_back(stroke);
    }
    inks.push_back(ink);
  }
  // One long stroke piled up in a corner, and a dense thicket of short ones: far from every
  // prototype.
  Ink corner{{}};
  for (int k = 0; k < 400; ++k) corner[0].push_back({static_cast<float>(k % 7), 0.0f});
  corner[0].push_back({300, 300});
  inks.push_back(corner);
  Ink thicket;
  for (int s = 0; s < 40; ++s)
    thicket.push_back({{static_cast<float>(s * 5), 0}, {static_cast<float>(s * 5 + 3), 200}});
  inks.push_back(thicket);

  const CoarseVariant was = screcog::LimitCoarsePass(CoarseVariant::kBaseline);
  for (CoarseVariant variant :
       {CoarseVariant::kAvx2, CoarseVariant::kAvx2Bytes, CoarseVariant::kVnni}) {
    if (!screcog::CoarsePassRuns(variant)) continue;
    for (size_t i = 0; i < inks.size(); ++i) {
      for (bool rare : {false, true}) {
        screcog::LimitCoarsePass(variant);
        const auto wide = engine.Rank(inks[i], 7, rare, 10);
        screcog::LimitCoarsePass(CoarseVariant::kBaseline);
        const auto baseline = engine.Rank(inks[i], 7, rare, 10);
        ASSERT_EQ(wide.size(), baseline.size()) << i;
        for (size_t k = 0; k < wide.size(); ++k) {
          EXPECT_EQ(wide[k].gbk, baseline[k].gbk) << i << " " << k;
          EXPECT_EQ(wide[k].distance, baseline[k].distance) << i << " " << k;
        }
      }
    }
  }
  screcog::LimitCoarsePass(was);
}

TEST(ModelFile, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = ReadModelBytes();
  ASSERT_GT(good.size(), 1000u);
  std::string error;
  ASSERT_NE(Engine::LoadFromMemory(good.data(), good.size(), &error), nullptr) << error;

  for (size_t cut : {size_t{0}, size_t{7}, size_t{23}, size_t{24}, size_t{100}, good.size() / 2,
                     good.size() - 1}) {
    error.clear();
    EXPECT_EQ(Engine::LoadFromMemory(good.data(), cut, &error), nullptr) << "cut at " << cut;
    EXPECT_FALSE(error.empty());
  }
  for (size_t at : {size_t{0}, size_t{9}, size_t{13}, size_t{17}, size_t{30}, good.size() / 3,
                    good.size() - 1}) {
    std::vector<uint8_t> bad = good;
    bad[at] ^= 0x40;
    error.clear();
    EXPECT_EQ(Engine::LoadFromMemory(bad.data(), bad.size(), &error), nullptr) << "flip at " << at;
    EXPECT_FALSE(error.empty());
  }
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_EQ(Engine::LoadFromMemory(longer.data(), longer.size(), &error), nullptr);
  EXPECT_EQ(Engine::Load(kModelPath + ".missing", &error), nullptr);
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  // Far too large: refused before anything is read (a sparse file costs no disk).
  const std::string huge = testing::TempDir() + "huge.model";
  { std::ofstream(huge, std::ios::binary) << "SCRECOG"; }
  std::filesystem::resize_file(huge, screcog::kMaxModelBytes + 1);
  EXPECT_EQ(Engine::Load(huge, &error), nullptr);
  EXPECT_NE(error.find("too large"), std::string::npos);
  std::filesystem::remove(huge);
}

TEST(ModelFile, ChecksumIsTheStandardCrc32) {
  // Known values, at lengths around the eight-byte steps.
  for (auto [text, crc] : {std::pair<const char*, uint32_t>{"", 0},
                           {"a", 0xE8B7BE43u},
                           {"abc", 0x352441C2u},
                           {"123456789", 0xCBF43926u},
                           {"The quick brown fox jumps over the lazy dog", 0x414FA339u}}) {
    EXPECT_EQ(screcog::Crc32(reinterpret_cast<const uint8_t*>(text), std::strlen(text)), crc)
        << text;
  }
}

// A model of two dimensions whose projection is zero: every ink lands at the origin.
screcog::ModelData TinyModel() {
  screcog::ModelData m;
  m.featureDim = screcog::kFeatureDim;
  m.dim = 2;
  m.coarseDim = 1;
  m.mean.assign(m.featureDim, 0);
  m.projection.assign(2 * m.featureDim, 0);
  m.classes.push_back({0xB0A1, screcog::kCommonHanzi, 0x554A});
  m.protoClass = {0};
  m.protoWeight = {1};
  m.protos = {1, 2};
  return m;
}

// Two classes on a model whose projection is zero, so that any writing lies at the origin: 啊's
// prototype at (3, 0), 阿's at (0, 2).
screcog::ModelData TwoRivals() {
  screcog::ModelData m = TinyModel();
  m.coarseDim = 2;
  m.classes.push_back({0xB0A2, screcog::kCommonHanzi, 0x963F});
  m.protoClass = {0, 1};
  m.protoWeight = {1, 1};
  m.protoScale = 0.1f;
  m.protos = {30, 0, 0, 20};
  return m;
}

// The engine of a model made in a test, loaded from the model file's own bytes; a model it
// refuses is a failure of the test, with the reason.
std::unique_ptr<Engine> LoadModel(const screcog::ModelData& model) {
  const auto bytes = screcog::SerializeModel(model);
  std::string error;
  auto engine = Engine::LoadFromMemory(bytes.data(), bytes.size(), &error);
  if (!engine) ADD_FAILURE() << error;
  return engine;
}

// Ten() as the engine reads it.
Ink TenInk() {
  const auto ten = Ten();
  return screcog::ParsePointBuffer(ten.data(), ten.size() / 2);
}

std::vector<screcog::Candidate> RankTen(const screcog::ModelData& model, bool rare = false) {
  const auto engine = LoadModel(model);
  return engine ? engine->Rank(TenInk(), 1, rare, 10) : std::vector<screcog::Candidate>{};
}

TEST(Recognize, ClassDirectionsForgiveDeparturesAlongThem) {
  // 啊's prototype lies 3 from the writing, 阿's 2; but 啊 varies along the first axis, and half
  // of a departure along it is forgiven, which counts one and a half times: 9 - 6.75 = 2.25
  // beats 4.
  screcog::ModelData m = TwoRivals();
  std::vector<screcog::Candidate> plain = RankTen(m);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0].unicode, 0x963Fu);
  EXPECT_NEAR(plain[0].distance, 4, 1e-3);

  // Both classes vary along the first axis; 阿's departure is across it.
  m.subspaceRank = 1;
  m.subspaceDim = 2;
  m.subspaceScale = {std::sqrt(0.5f) / 127, std::sqrt(0.5f) / 127};
  m.subspace = {127, 0, 127, 0};
  std::vector<screcog::Candidate> forgiving = RankTen(m);
  ASSERT_EQ(forgiving.size(), 2u);
  EXPECT_EQ(forgiving[0].unicode, 0x554Au);
  // The file keeps the scales at half precision: 6.75 may lose a few thousandths.
  EXPECT_NEAR(forgiving[0].distance, 2.25, 1e-2);
  EXPECT_NEAR(forgiving[1].distance, 4, 1e-3);

  // In the all-hands space (projection zero too: the writing at its origin) 啊 lies 3 away, 阿
  // at the origin; half the squared distance added puts 阿 first again: 2.25 + 4.5 > 4.
  m.handsDim = 1;
  m.handsWeight = 0.5f;
  m.handsScale = 0.1f;
  m.handsMean.assign(screcog::kFeatureDim, 0);
  m.handsProjection.assign(screcog::kFeatureDim, 0);
  m.handsProtos = {30, 0};
  std::vector<screcog::Candidate> allHands = RankTen(m);
  ASSERT_EQ(allHands.size(), 2u);
  EXPECT_EQ(allHands[0].unicode, 0x963Fu);
  EXPECT_NEAR(allHands[0].distance, 4, 1e-3);
  EXPECT_NEAR(allHands[1].distance, 6.75, 1e-2);
}

TEST(Recognize, TheNearestClassesAreComparedTurnedALittle) {
  // 十 at the origin of a space whose first axis is the way a small turn moves it (one step of
  // the turn is one unit there), the second across it. Of 啊, 1.2 along the turn, and 阿, 0.8
  // across it, 阿 is nearer as written (0.64 against 1.44); 啊 turned by 0.8 steps, two thirds of
  // the 1.2 that would fit best, lies 0.4 away: 0.16, and the 1.28 the turn explains counts one
  // and a half times, which leaves nothing (a departure never goes below none).
  const Ink ink = TenInk();
  std::vector<float> f(screcog::kFeatureDim), turned(screcog::kFeatureDim);
  ASSERT_TRUE(screcog::ExtractFeatures(ink, f.data()));
  screcog::TurnedFeatures(f.data(), screcog::kTurnStep, turned.data());
  std::vector<float> t(screcog::kFeatureDim), across(screcog::kFeatureDim);
  double tt = 0;
  size_t smallest = 0;
  for (int k = 0; k < screcog::kFeatureDim; ++k) {
    t[k] = turned[k] - f[k];
    tt += t[k] * t[k];
    if (t[k] != 0 && (t[smallest] == 0 || std::fabs(t[k]) < std::fabs(t[smallest]))) smallest = k;
  }
  ASSERT_GT(tt, 0.01);
  double uu = 0;
  for (int k = 0; k < screcog::kFeatureDim; ++k) {
    across[k] = (k == static_cast<int>(smallest) ? 1.0f : 0.0f) -
                static_cast<float>(t[smallest] * t[k] / tt);
    uu += across[k] * across[k];
  }
  screcog::ModelData m = TwoRivals();
  m.mean = f;
  for (int k = 0; k < screcog::kFeatureDim; ++k) {
    m.projection[k] = static_cast<float>(t[k] / tt);
    m.projection[screcog::kFeatureDim + k] = static_cast<float>(across[k] / std::sqrt(uu));
  }
  // Class directions with nothing to forgive: the nearest classes are compared again.
  m.subspaceRank = 1;
  m.subspaceDim = 2;
  m.subspaceScale = {1.0f / 127, 1.0f / 127};
  m.subspace = {0, 0, 0, 0};
  const auto rank = [&m](int8_t along) {
    m.protos = {along, 0, 0, 8};
    return RankTen(m);
  };
  // Either way round.
  for (const int8_t along : {12, -12}) {
    const auto ranked = rank(along);
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].unicode, 0x554Au) << int{along};
    EXPECT_NEAR(ranked[0].distance, 0, 0.01);
    EXPECT_NEAR(ranked[1].distance, 0.64, 0.01);
  }
  // 5 steps along would fit best turned by 3.3 steps; 1.5 at most are taken, which leaves 3.5:
  // 25 - 1.5 * (25 - 12.25) = 5.875 against 0.64.
  const auto far = rank(50);
  ASSERT_EQ(far.size(), 2u);
  EXPECT_EQ(far[0].unicode, 0x963Fu);
  EXPECT_NEAR(far[1].distance, 5.875, 0.05);
}

TEST(Recognize, PrototypesRegroupedOnLoadKeepTheirOwnValues) {
  // The engine regroups the prototypes by their class's kind and splits the table into coarse
  // and remaining dimensions. Classes of all three kinds in turn, one or two prototypes each, the
  // writing at the origin: each class must come at its nearest prototype's whole squared length,
  // worked out here from the table as written.
  struct Shape {
    uint32_t dim, coarseDim;
  };
  for (const Shape shape : {Shape{5, 3}, Shape{4, 2}, Shape{3, 3}, Shape{160, 96}}) {
    screcog::ModelData m = TinyModel();
    m.dim = shape.dim;
    m.coarseDim = shape.coarseDim;
    m.protoScale = 0.1f;
    m.projection.assign(size_t{shape.dim} * m.featureDim, 0);
    m.classes.clear();
    m.protoClass.clear();
    m.protoWeight.clear();
    m.protos.clear();
    const uint8_t kinds[3] = {screcog::kCommonHanzi, screcog::kDigit, screcog::kLetter};
    const uint16_t gbk[3] = {0xB0A1, 0xA3B0, 0xA3C1};
    const uint32_t unicode[3] = {0x554A, 0xFF10, 0xFF21};
    std::vector<std::pair<float, uint32_t>> expected;  // squared distance, code point
    uint32_t seed = 7;
    for (uint16_t c = 0; c < 9; ++c) {
      const int kind = c % 3, nth = c / 3;
      m.classes.push_back({static_cast<uint16_t>(gbk[kind] + nth), kinds[kind],
                           unicode[kind] + static_cast<uint32_t>(nth)});
      float nearest = 1e30f;
      for (int k = 0; k < 1 + c % 2; ++k) {
        m.protoClass.push_back(c);
        m.protoWeight.push_back(1);
        int32_t length = 0;
        for (uint32_t d = 0; d < shape.dim; ++d) {
          seed = seed * 1103515245u + 12345u;
          const int v = static_cast<int>((seed >> 16) % 61) - 30;
          m.protos.push_back(static_cast<int8_t>(v));
          length += v * v;
        }
        nearest = std::min(nearest, 0.01f * static_cast<float>(length));
      }
      expected.emplace_back(nearest, m.classes.back().unicode);
    }
    std::sort(expected.begin(), expected.end());

    const auto engine = LoadModel(m);
    ASSERT_NE(engine, nullptr);
    const auto ranked = engine->Rank(TenInk(), 7, true, 10);
    ASSERT_EQ(ranked.size(), expected.size()) << shape.dim;
    for (size_t i = 0; i < ranked.size(); ++i) {
      EXPECT_EQ(ranked[i].unicode, expected[i].second) << shape.dim << " " << i;
      EXPECT_NEAR(ranked[i].distance, expected[i].first, 1e-3f * expected[i].first)
          << shape.dim << " " << i;
    }
  }
}

TEST(Recognize, TheAllHandsSpaceCanBringInAClassFromBeyondTheTenNearest) {
  // Twelve classes at distances 1 to 12 from the writing (squared: 1 to 144); in the all-hands
  // space the twelfth lies at the writing and every other one 3 away, weighed 100 times: 144
  // against 1 + 900 and more.
  screcog::ModelData m = TinyModel();
  const uint32_t unicode[12] = {0x554A, 0x963F, 0x57C3, 0x6328, 0x54CE, 0x5509,
                                0x54C0, 0x7691, 0x764C, 0x853C, 0x77EE, 0x827E};
  m.classes.clear();
  m.protoClass.clear();
  m.protoWeight.clear();
  m.protos.clear();
  m.handsProtos.clear();
  for (uint16_t c = 0; c < 12; ++c) {
    m.classes.push_back({static_cast<uint16_t>(0xB0A1 + c), screcog::kCommonHanzi, unicode[c]});
    m.protoClass.push_back(c);
    m.protoWeight.push_back(1);
    m.protos.push_back(static_cast<int8_t>(10 * (c + 1)));
    m.protos.push_back(0);
    m.handsProtos.push_back(c == 11 ? 0 : 30);
  }
  m.protoScale = 0.1f;
  const auto plain = RankTen(m);
  ASSERT_EQ(plain.size(), 10u);
  EXPECT_EQ(plain[0].unicode, 0x554Au);
  EXPECT_EQ(plain[9].unicode, 0x853Cu);

  m.handsDim = 1;
  m.handsWeight = 100;
  m.handsScale = 0.1f;
  m.handsMean.assign(screcog::kFeatureDim, 0);
  m.handsProjection.assign(screcog::kFeatureDim, 0);
  const auto reordered = RankTen(m);
  ASSERT_EQ(reordered.size(), 10u);
  EXPECT_EQ(reordered[0].unicode, 0x827Eu);
  EXPECT_NEAR(reordered[0].distance, 144, 1e-2);
  EXPECT_EQ(reordered[1].unicode, 0x554Au);
  EXPECT_NEAR(reordered[1].distance, 901, 1e-2);
}

TEST(Recognize, TheCommonerOfTwoNearRivalsComesFirst) {
  // 啊 lies 3 from the writing, 阿 2; 阿 is the rarer by 3 nats (48 units).
  screcog::ModelData m = TwoRivals();
  m.classes[1].rarity = 48;
  struct Case {
    float weight;
    bool rare;
    uint32_t first;
    float firstDistance, secondDistance;
  };
  for (const Case& t : std::vector<Case>{
           {0, false, 0x963F, 4, 9},   // shape alone
           {1, false, 0x963F, 7, 9},   // 4 + 3: still the nearer
           {2, false, 0x554A, 9, 10},  // 4 + 6 > 9
           {2, true, 0x963F, 4, 9},    // the user asks for rare characters: shape alone
       }) {
    m.rarityWeight = t.weight;
    const auto ranked = RankTen(m, t.rare);
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].unicode, t.first) << t.weight << (t.rare ? " rare" : "");
    EXPECT_NEAR(ranked[0].distance, t.firstDistance, 1e-3) << t.weight;
    EXPECT_NEAR(ranked[1].distance, t.secondDistance, 1e-3) << t.weight;
  }
}

// A stroke-count table of `side` counts in which a class is written with its own count half the
// time and with each other count equally often: -ln 0.5 = 0.69 nats (11 units), -ln(0.5 / (side
// - 1)) otherwise (37 units for six counts).
std::vector<uint8_t> OwnCountHalfTheTime(uint32_t side) {
  std::vector<uint8_t> cost(size_t{side} * side);
  const auto other =
      static_cast<uint8_t>(std::lround(-std::log(0.5 / (side - 1)) / screcog::kStrokeCostUnit));
  for (uint32_t row = 0; row < side; ++row)
    for (uint32_t n = 0; n < side; ++n) cost[row * side + n] = row == n ? 11 : other;
  return cost;
}

TEST(Recognize, TheStrokeCountDecidesBetweenNearRivals) {
  // The writing is 十, two strokes. 啊 lies 3 from it (9) and has two strokes in this model, 阿
  // 2 (4) and five: 0.69 nats against 2.31 for each unit of weight.
  screcog::ModelData m = TwoRivals();
  m.classes[0].strokes = 2;
  m.classes[1].strokes = 5;
  m.strokeTable = 6;
  m.strokeCost = OwnCountHalfTheTime(6);
  struct Case {
    float weight;
    uint32_t first;
    float firstDistance, secondDistance;
  };
  for (const Case& t : std::vector<Case>{
           {0, 0x963F, 4, 9},              // shape alone
           {1, 0x963F, 6.3125f, 9.6875f},  // 4 + 2.31 against 9 + 0.69
           {4, 0x554A, 11.75f, 13.25f},    // 9 + 2.75 against 4 + 9.25
       }) {
    m.strokeWeight = t.weight;
    const auto ranked = RankTen(m);
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].unicode, t.first) << t.weight;
    EXPECT_NEAR(ranked[0].distance, t.firstDistance, 1e-3) << t.weight;
    EXPECT_NEAR(ranked[1].distance, t.secondDistance, 1e-3) << t.weight;
  }

  // A taught sample counts as many strokes as it was taught with: 阿 taught as this very 十
  // comes first at 0 + 10 * 0.69 against 啊's 9 + 6.9; counted as its class's five strokes it
  // would stand at 23.1.
  m.strokeWeight = 10;
  const auto engine = LoadModel(m);
  ASSERT_NE(engine, nullptr);
  const Ink ink = TenInk();
  const auto taught = engine->PlacePersonal({{0xB0A2, ink}});
  const auto ranked = engine->Rank(ink, 1, false, 10, taught.get());
  ASSERT_EQ(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].unicode, 0x963Fu);
  EXPECT_NEAR(ranked[0].distance, 6.875f, 1e-3);
  EXPECT_NEAR(ranked[1].distance, 15.875f, 1e-3);
}

// Points every 5 units from (x0, y0) to (x1, y1).
screcog::Stroke Line(float x0, float y0, float x1, float y1) {
  screcog::Stroke s;
  const int n = static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0) / 5));
  for (int i = 0; i <= n; ++i) s.push_back({x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n});
  return s;
}

TEST(Features, RisingStrokesAreAlsoReadReversed) {
  // Which strokes count as rising (y grows downwards): up and to the right, 15 to 80 degrees.
  for (auto [x1, y1, rising] : {std::tuple{100.0f, -100.0f, true},
                                {100.0f, -30.0f, true},    // 17 degrees
                                {100.0f, -20.0f, false},   // 11: a horizontal rising a little
                                {100.0f, -500.0f, true},   // 79
                                {100.0f, -700.0f, false},  // 82: upwards
                                {-100.0f, 100.0f, false},  // falling to the left
                                {100.0f, 100.0f, false},
                                {0.0f, -100.0f, false}}) {
    EXPECT_EQ(screcog::IsRising(Line(0, 0, x1, y1)), rising) << x1 << "," << y1;
  }
  EXPECT_FALSE(screcog::IsRising({}));
  EXPECT_FALSE(screcog::IsRising({{5, 5}}));

  // The second reading is the ink with its rising strokes run the other way, pen-up moves and
  // all, though it is gathered in the same pass as the first.
  const Ink ink = {Line(0, 0, 100, 0),
                   Line(20, 80, 90, 30),
                   Line(50, -10, 50, 100),
                   {{70, 70}},
                   Line(10, 100, 60, 60)};
  Ink reversed = ink;
  std::reverse(reversed[1].begin(), reversed[1].end());
  std::reverse(reversed[4].begin(), reversed[4].end());
  std::vector<float> asWritten(screcog::kFeatureDim), other(screcog::kFeatureDim),
      expected(screcog::kFeatureDim), expectedOther(screcog::kFeatureDim);
  ASSERT_TRUE(screcog::ExtractFeatures(ink, expected.data()));
  ASSERT_TRUE(screcog::ExtractFeatures(reversed, expectedOther.data()));
  ASSERT_EQ(screcog::ExtractFeatureReadings(ink, asWritten.data(), other.data()), 2);
  float differ = 0;
  for (int i = 0; i < screcog::kFeatureDim; ++i) {
    EXPECT_NEAR(asWritten[i], expected[i], 1e-4f) << i;
    EXPECT_NEAR(other[i], expectedOther[i], 1e-4f) << i;
    differ = std::max(differ, std::fabs(asWritten[i] - other[i]));
  }
  EXPECT_GT(differ, 0.1f);

  // Nothing rising: one reading, the second buffer untouched; no points: none.
  const Ink flat = {Line(0, 0, 100, 0), Line(50, -10, 50, 100)};
  std::fill(other.begin(), other.end(), -1.0f);
  EXPECT_EQ(screcog::ExtractFeatureReadings(flat, asWritten.data(), other.data()), 1);
  EXPECT_EQ(other[0], -1.0f);
  EXPECT_EQ(screcog::ExtractFeatureReadings({}, asWritten.data(), other.data()), 0);
}

TEST(Features, TheTurnIsReadOffHorizontalsWrittenToTheRight) {
  // Three horizontals 400 long and 80 apart, turned clockwise by 12 degrees: written apart, and
  // with the pen carried straight back to the left from the second to the third. The join lies
  // within a degree of level, but it runs right to left: only the horizontals tell how far
  // the writing is turned (all of its 12 degrees here: 16 beyond the natural rise of 4, less the
  // 4 either side of that left alone).
  constexpr float kTurn = 12 * 3.14159265f / 180;
  const auto turned = [&](float x, float y) {
    return screcog::Point{x * std::cos(kTurn) - y * std::sin(kTurn),
                          x * std::sin(kTurn) + y * std::cos(kTurn)};
  };
  Ink apart;
  for (int k = 0; k < 3; ++k) {
    const screcog::Point a = turned(0, 80.0f * k), b = turned(400, 80.0f * k);
    apart.push_back(Line(a.x, a.y, b.x, b.y));
  }
  Ink joined = {apart[0], apart[1]};
  const screcog::Stroke back =
      Line(apart[1].back().x, apart[1].back().y, apart[2].front().x, apart[2].front().y);
  joined[1].insert(joined[1].end(), back.begin() + 1, back.end());
  joined[1].insert(joined[1].end(), apart[2].begin() + 1, apart[2].end());
  EXPECT_NEAR(screcog::HorizontalTilt(apart), kTurn, 0.01);
  EXPECT_NEAR(screcog::HorizontalTilt(joined), kTurn, 0.01);
}

// A hand whose horizontals rise on their own keeps its verticals upright; a turned hand turns
// them too. 王 turned clockwise by 12 degrees, and with its horizontals alone sheared up by 24
// degrees (y less 0.45 of x, the vertical as it was): the verticals' lean tells the two apart.
// The sheared one is read as 王 with its horizontals sheared as far less the tilt taken out, its
// vertical still upright; turned back instead, its vertical would lean by the tilt.
TEST(Features, HorizontalsRisingOnTheirOwnAreShearedBackNotTurned) {
  constexpr float kTurn = 12 * 3.14159265f / 180, kShear = 0.45f;
  const auto king = [](float shear) {
    Ink ink;
    for (const float y : {0.0f, 200.0f, 400.0f})
      ink.push_back(Line(0, y + 200 * shear, 400, y - 200 * shear));
    ink.insert(ink.begin() + 1, Line(200, 0, 200, 400));
    return ink;
  };
  Ink turned = king(0);
  for (screcog::Stroke& st : turned)
    for (screcog::Point& p : st)
      p = {p.x * std::cos(kTurn) - p.y * std::sin(kTurn),
           p.x * std::sin(kTurn) + p.y * std::cos(kTurn)};
  const Ink sheared = king(kShear);
  EXPECT_NEAR(screcog::VerticalLean(king(0)), 0, 0.01);
  EXPECT_NEAR(screcog::VerticalLean(turned), kTurn, 0.01);
  EXPECT_NEAR(screcog::VerticalLean(sheared), 0, 0.01);
  const double tilt = screcog::HorizontalTilt(sheared);
  ASSERT_LT(tilt, -0.2);

  std::vector<float> expected(screcog::kFeatureDim), f(screcog::kFeatureDim);
  ASSERT_TRUE(screcog::ExtractFeatures(king(kShear - static_cast<float>(std::tan(-tilt))),
                                       expected.data()));
  const auto distance = [&](const Ink& ink) {
    EXPECT_TRUE(screcog::ExtractFeatures(ink, f.data()));
    float d = 0;
    for (int i = 0; i < screcog::kFeatureDim; ++i) d += (f[i] - expected[i]) * (f[i] - expected[i]);
    return std::sqrt(d);
  };
  Ink turnedBack = sheared;
  for (screcog::Stroke& st : turnedBack)
    for (screcog::Point& p : st)
      p = {static_cast<float>(std::cos(tilt) * p.x + std::sin(tilt) * p.y),
           static_cast<float>(-std::sin(tilt) * p.x + std::cos(tilt) * p.y)};
  const float asSheared = distance(sheared), asTurned = distance(turnedBack);
  EXPECT_LT(asSheared, 0.3f * asTurned) << asSheared << " against " << asTurned;
}

// A stroke along the given corners, a point every 5 units.
screcog::Stroke Path(std::initializer_list<screcog::Point> corners) {
  screcog::Stroke s;
  for (auto a = corners.begin(), b = a + 1; b != corners.end(); ++a, ++b) {
    const screcog::Stroke piece = Line(a->x, a->y, b->x, b->y);
    s.insert(s.end(), piece.begin() + (s.empty() ? 0 : 1), piece.end());
  }
  return s;
}

TEST(Features, JoinsAreLiftedAtTheirCorners) {
  const struct {
    const char* name;
    Ink ink;
    Ink lifted;  // empty: nothing is lifted
  } cases[] = {
      {"back to the left into the next horizontal",
       {Path({{0, 0}, {100, 0}, {0, 40}, {100, 40}})},
       {Path({{0, 0}, {100, 0}}), Path({{0, 40}, {100, 40}})}},
      {"two joins in one stroke",
       {Path({{0, 0}, {100, 0}, {0, 40}, {100, 40}, {0, 80}, {100, 80}})},
       {Path({{0, 0}, {100, 0}}), Path({{0, 40}, {100, 40}}), Path({{0, 80}, {100, 80}})}},
      {"up from a horizontal's end to a vertical's top, beside a stroke of its own",
       {Path({{0, 50}, {100, 50}, {50, 0}, {50, 100}}), Path({{20, 120}, {80, 120}})},
       {Path({{0, 50}, {100, 50}}), Path({{50, 0}, {50, 100}}), Path({{20, 120}, {80, 120}})}},
      {"a horizontal turning down, with its hook",
       {Path({{0, 0}, {100, 0}, {100, 100}, {85, 88}})},
       {}},
      {"a horizontal turning down", {Path({{0, 0}, {100, 0}, {100, 100}})}, {}},
      {"a way back up too short for a join", {Path({{0, 50}, {100, 50}, {95, 45}, {95, 100}})}, {}},
      {"strokes apart and a dot", {Line(0, 0, 100, 0), Line(0, 40, 100, 40), {{50, 80}}}, {}},
      {"nothing", {}, {}},
  };
  for (const auto& c : cases) {
    Ink lifted = {{{-1, -1}}};
    const size_t count = screcog::LiftJoins(c.ink, &lifted);
    if (c.lifted.empty()) {
      EXPECT_EQ(count, 0u) << c.name;
      EXPECT_EQ(lifted.size(), 1u) << c.name << ": left alone";
      continue;
    }
    EXPECT_EQ(count, c.lifted.size() - c.ink.size()) << c.name;
    ASSERT_EQ(lifted.size(), c.lifted.size()) << c.name;
    for (size_t k = 0; k < lifted.size(); ++k) {
      ASSERT_EQ(lifted[k].size(), c.lifted[k].size()) << c.name << ", stroke " << k;
      for (size_t i = 0; i < lifted[k].size(); ++i) {
        EXPECT_EQ(lifted[k][i].x, c.lifted[k][i].x) << c.name << ", stroke " << k << ", " << i;
        EXPECT_EQ(lifted[k][i].y, c.lifted[k][i].y) << c.name << ", stroke " << k << ", " << i;
      }
    }
  }
}

TEST(Features, PenUpMovesHavePlanesOfTheirOwn) {
  // The second plane set holds the moves between strokes and nothing else: none for one stroke or
  // a dot, and for each move only the two directions either side of its own.
  constexpr int kSet = 1;
  ASSERT_EQ(screcog::kPlaneSets[kSet].ink, 0.0f);
  constexpr int kCells = screcog::kPlaneSets[kSet].grid * screcog::kPlaneSets[kSet].grid;
  const struct {
    const char* name;
    Ink ink;
    std::vector<int> planes;  // the directions (0 right, 2 down, y growing downwards) with weight
  } cases[] = {
      {"one stroke", {Line(0, 0, 100, 30)}, {}},
      {"a dot", {{{40, 40}}}, {}},
      {"back to the left, lower down", {Line(0, 0, 100, 0), Line(0, 50, 100, 50)}, {3, 4}},
      {"down, a little to the left", {Line(0, 0, 100, 0), Line(75, 60, 0, 60)}, {2, 3}},
      {"up and to the right", {Line(0, 100, 0, 70), Line(25, 10, 25, 40)}, {6, 7}},
  };
  std::vector<float> f(screcog::kFeatureDim);
  for (const auto& c : cases) {
    ASSERT_TRUE(screcog::ExtractFeatures(c.ink, f.data())) << c.name;
    for (int d = 0; d < screcog::kDirections; ++d) {
      float sum = 0;
      for (int i = 0; i < kCells; ++i) sum += f[screcog::PlaneSetOffset(kSet) + d * kCells + i];
      const bool expected = std::count(c.planes.begin(), c.planes.end(), d) > 0;
      EXPECT_EQ(sum > 0, expected) << c.name << ", direction " << d;
    }
  }
}

TEST(Recognize, RisingStrokesCountReversedWhenThatIsClearlyNearer) {
  // One stroke rising at 45 degrees. The model's two dimensions gather the ink moving up (and up
  // to the right) and the ink moving down (and down to the left), so the writing lies at
  // (100, 0) and, reversed, at (0, 100).
  const Ink ink = {Line(0, 100, 100, 0)};
  std::vector<float> f(screcog::kFeatureDim);
  ASSERT_TRUE(screcog::ExtractFeatures(ink, f.data()));
  constexpr int kPlane = screcog::kGrid * screcog::kGrid;
  screcog::ModelData m = TinyModel();
  m.coarseDim = 2;
  float up = 0, down = 0;
  for (int i = 0; i < kPlane; ++i) {
    for (int plane : {6, 7}) {
      m.projection[plane * kPlane + i] = 1;
      up += f[plane * kPlane + i];
    }
    for (int plane : {2, 3}) {
      m.projection[m.featureDim + plane * kPlane + i] = 1;
      down += f[plane * kPlane + i];
    }
  }
  ASSERT_GT(up, 0);
  ASSERT_EQ(down, 0);
  m.protoScale = up / 100;
  // 提 (a rising tick) at (100, 10): 100 as written. 丿 (a left-falling stroke) at (10, 100):
  // 18100 as written, 100 reversed, taken as 105. 十 at (60, 60): 5200 either way.
  m.classes = {{0xCCE1, screcog::kCommonHanzi, 0x63D0},
               {0xD8AF, screcog::kCommonHanzi, 0x4E3F},
               {0xCAAE, screcog::kCommonHanzi, 0x5341}};
  m.protoClass = {0, 1, 2};
  m.protoWeight = {1, 1, 1};
  m.protos = {100, 10, 10, 100, 60, 60};
  const auto engine = LoadModel(m);
  ASSERT_NE(engine, nullptr);
  const auto ranked = engine->Rank(ink, 1, false, 10);
  ASSERT_EQ(ranked.size(), 3u);
  const float unit = m.protoScale * m.protoScale;
  EXPECT_EQ(ranked[0].unicode, 0x63D0u);
  EXPECT_NEAR(ranked[0].distance / unit, 100, 0.01);
  EXPECT_EQ(ranked[1].unicode, 0x4E3Fu);
  EXPECT_NEAR(ranked[1].distance / unit, 105, 0.01);
  EXPECT_EQ(ranked[2].unicode, 0x5341u);
  EXPECT_NEAR(ranked[2].distance / unit, 5200, 0.1);

  // With 300 more classes at (100, 30), 900 from the writing as written, 丿 is among the nearest
  // only by its reversed reading: the coarse pass must look at both to keep it.
  for (int i = 0; i < 300; ++i) {
    m.classes.push_back({static_cast<uint16_t>(0xB0A1 + 0x100 * (i / 90) + i % 90),
                         screcog::kCommonHanzi, static_cast<uint32_t>(0x5000 + i)});
    m.protoClass.push_back(static_cast<uint16_t>(m.classes.size() - 1));
    m.protoWeight.push_back(1);
    m.protos.insert(m.protos.end(), {100, 30});
  }
  const auto crowded = LoadModel(m);
  ASSERT_NE(crowded, nullptr);
  const auto among = crowded->Rank(ink, 1, false, 10);
  ASSERT_EQ(among.size(), 10u);
  EXPECT_EQ(among[0].unicode, 0x63D0u);
  EXPECT_EQ(among[1].unicode, 0x4E3Fu);
  EXPECT_NEAR(among[1].distance / unit, 105, 0.01);
  EXPECT_NEAR(among[2].distance / unit, 900, 0.1);
}

// TinyModel with `count` prototypes of `dim` dimensions, all of its class, their values left to
// the caller.
screcog::ModelData TableModel(uint32_t dim, size_t count) {
  screcog::ModelData m = TinyModel();
  m.dim = m.coarseDim = dim;
  m.projection.assign(size_t{dim} * m.featureDim, 0);
  m.protoClass.assign(count, 0);
  m.protoWeight.assign(count, 1);
  m.protos.clear();
  return m;
}

TEST(ModelFile, FourBitColumnsComeBackAsWritten) {
  // 40 prototypes of 8 dimensions, the last 6 kept at four bits: each value moves to a multiple
  // of its column's step, at most 7 steps out, and comes back from the file exactly so.
  screcog::ModelData m = TableModel(8, 40);
  for (int i = 0; i < 40 * 8; ++i) m.protos.push_back(static_cast<int8_t>((i * 37) % 255 - 127));
  const auto plainSize = screcog::SerializeModel(m).size();
  const std::vector<int8_t> before = m.protos;
  screcog::SnapToSteps(&m.protos, 8, 2, &m.protoSteps);
  ASSERT_EQ(m.protoSteps.size(), 8u);
  for (size_t c = 0; c < 8; ++c) {
    const int step = m.protoSteps[c];
    EXPECT_EQ(step == 0, c < 2) << c;
    for (size_t row = 0; row < 40; ++row) {
      const int v = m.protos[row * 8 + c], was = before[row * 8 + c];
      if (c < 2) {
        EXPECT_EQ(v, was);
        continue;
      }
      EXPECT_EQ(v % step, 0);
      EXPECT_LE(std::abs(v), 7 * step);
      if (std::abs(was) <= 7 * step) {
        EXPECT_LE(2 * std::abs(v - was), step) << was;
      }
    }
  }
  auto bytes = screcog::SerializeModel(m);
  // Three bytes fewer a row; the steps are written, and six columns fewer carry a width and a
  // smallest value (the values span every column's whole byte).
  EXPECT_EQ(bytes.size(), plainSize - 40 * 3 + 8 - 6 * 2);
  screcog::ModelData back;
  std::string error;
  ASSERT_TRUE(screcog::ParseModel(bytes.data(), bytes.size(), &back, &error)) << error;
  EXPECT_EQ(back.protos, m.protos);
  EXPECT_EQ(back.protoSteps, m.protoSteps);

  // Steps the reader cannot trust: too large, a full-byte column after four-bit ones, fewer
  // steps than columns.
  const std::vector<uint8_t> sound = m.protoSteps;
  for (const auto& steps :
       {std::vector<uint8_t>{0, 0, 19, 9, 9, 9, 9, 9}, std::vector<uint8_t>{0, 0, 9, 9, 0, 9, 9, 9},
        std::vector<uint8_t>{0, 0, 9, 9}}) {
    m.protoSteps = steps;
    bytes = screcog::SerializeModel(m);
    EXPECT_FALSE(screcog::ParseModel(bytes.data(), bytes.size(), &back, &error));
  }
  m.protoSteps = sound;
}

TEST(ModelFile, ByteColumnsTakeOnlyTheBitsTheirSpreadNeeds) {
  // Five full-byte columns over 30 prototypes, spanning 1, 2, 256, 7 and 121 values: 0, 1, 8, 3
  // and 7 bits, 19 bits a row, 72 bytes for the 30 rows instead of 150. Every value comes back.
  screcog::ModelData m = TableModel(5, 30);
  for (int row = 0; row < 30; ++row) {
    const int wide = row == 0 ? -128 : row == 1 ? 127 : row * 7 - 100;
    for (int v : {5, -(row % 2), wide, 10 + row % 7, row * 4 - 60})
      m.protos.push_back(static_cast<int8_t>(v));
  }
  screcog::ModelData full = m;
  for (size_t row = 0; row < 2; ++row)
    for (size_t c = 0; c < 5; ++c) full.protos[row * 5 + c] = static_cast<int8_t>(row ? 127 : -128);
  const auto bytes = screcog::SerializeModel(m);
  EXPECT_EQ(screcog::SerializeModel(full).size() - bytes.size(), 150u - 72u);
  screcog::ModelData back;
  std::string error;
  ASSERT_TRUE(screcog::ParseModel(bytes.data(), bytes.size(), &back, &error)) << error;
  EXPECT_EQ(back.protos, m.protos);

  // Widths and smallest values the reader cannot trust: wider than a byte, or holding values
  // beyond one. They follow the table's step count (0) behind the prototypes' weights.
  const size_t widths = screcog::kModelHeaderSize + 24 + 4 * m.featureDim +
                        2 * m.dim * m.featureDim + 11 * m.classes.size() + 2 * 30 + 4;
  ASSERT_EQ(bytes[widths], 0);  // column 0: 0 bits, smallest 5
  ASSERT_EQ(bytes[widths + 1], 5);
  ASSERT_EQ(bytes[widths + 4], 8);  // column 2: 8 bits, smallest -128
  for (auto [at, value] : std::vector<std::pair<size_t, uint8_t>>{
           {widths, 9}, {widths + 5, 0xFF}, {widths + 3, 127}, {widths + 7, 125}}) {
    std::vector<uint8_t> bad = bytes;
    bad[at] = value;
    const uint32_t crc = screcog::Crc32(bad.data() + screcog::kModelHeaderSize,
                                        bad.size() - screcog::kModelHeaderSize);
    for (int k = 0; k < 4; ++k) bad[16 + k] = static_cast<uint8_t>(crc >> (8 * k));
    EXPECT_FALSE(screcog::ParseModel(bad.data(), bad.size(), &back, &error)) << at;
  }
}

TEST(ModelFile, HalfPrecisionValues) {
  // Known values, the ends of the range, rounding to the nearer (ties to even) and beyond.
  for (auto [value, bits] : std::vector<std::pair<float, uint16_t>>{{0.0f, 0x0000},
                                                                    {-0.0f, 0x8000},
                                                                    {1.0f, 0x3C00},
                                                                    {-2.0f, 0xC000},
                                                                    {0.1f, 0x2E66},
                                                                    {1.05f, 0x3C33},
                                                                    {65504.0f, 0x7BFF},
                                                                    {65519.0f, 0x7BFF},
                                                                    {65520.0f, 0x7C00},
                                                                    {1e9f, 0x7C00},
                                                                    {5.9604645e-8f, 0x0001},
                                                                    {6.1035156e-5f, 0x0400},
                                                                    {2049.0f, 0x6800},
                                                                    {2051.0f, 0x6802},
                                                                    {2050.0f, 0x6801}}) {
    EXPECT_EQ(screcog::HalfBits(value), bits) << value;
  }
  EXPECT_EQ(screcog::HalfBits(std::nanf("")) & 0x7C00, 0x7C00);
  EXPECT_TRUE(std::isnan(screcog::FromHalfBits(screcog::HalfBits(std::nanf("")))));
  // Every half comes back as itself.
  for (uint32_t h = 0; h < 0x10000; ++h) {
    if ((h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0) continue;  // not a number
    ASSERT_EQ(screcog::HalfBits(screcog::FromHalfBits(static_cast<uint16_t>(h))), h) << h;
  }
}

TEST(ModelFile, PrototypesComeBackClassByClass) {
  // Prototypes given in any order are kept class by class, each with its weight and its row.
  screcog::ModelData m = TwoRivals();
  m.protoClass = {1, 0, 1};
  m.protoWeight = {2, 1, 4};
  m.protos = {1, 2, 3, 4, 5, 6};
  const auto bytes = screcog::SerializeModel(m);
  screcog::ModelData back;
  std::string error;
  ASSERT_TRUE(screcog::ParseModel(bytes.data(), bytes.size(), &back, &error)) << error;
  EXPECT_EQ(back.protoClass, (std::vector<uint16_t>{0, 1, 1}));
  EXPECT_EQ(back.protoWeight, (std::vector<float>{1, 2, 4}));
  EXPECT_EQ(back.protos, (std::vector<int8_t>{3, 4, 1, 2, 5, 6}));
}

TEST(ModelFile, ConsistentTablesWithAValidChecksumStillChecked) {
  // A well-formed file whose tables point out of range must not load either.
  screcog::ModelData m = TinyModel();
  std::string error;
  auto bytes = screcog::SerializeModel(m);
  EXPECT_NE(Engine::LoadFromMemory(bytes.data(), bytes.size(), &error), nullptr) << error;
  m.protoClass = {1};  // no such class
  bytes = screcog::SerializeModel(m);
  EXPECT_EQ(Engine::LoadFromMemory(bytes.data(), bytes.size(), &error), nullptr);
  m.protoClass = {0};
  m.classes[0].kind = 9;
  bytes = screcog::SerializeModel(m);
  EXPECT_EQ(Engine::LoadFromMemory(bytes.data(), bytes.size(), &error), nullptr);
  m.classes[0].kind = screcog::kCommonHanzi;
  m.coarseDim = 3;  // beyond dim
  bytes = screcog::SerializeModel(m);
  EXPECT_EQ(Engine::LoadFromMemory(bytes.data(), bytes.size(), &error), nullptr);
  m.coarseDim = 1;
  for (float weight : {0.0f, -1.0f, 100.0f, std::nanf("")}) {
    m.protoWeight = {weight};
    bytes = screcog::SerializeModel(m);
    EXPECT_EQ(Engine::LoadFromMemory(bytes.data(), bytes.size(), &error), nullptr) << weight;
  }
  m.protoWeight = {1};

  // Class directions: a sound table loads; counts out of range, and rows that are negative,
  // not numbers or longer than a unit vector (they would forgive more than the departure), not.
  struct Directions {
    uint32_t rank, dim;
    std::vector<float> scale;
    std::vector<int8_t> rows;
    bool loads;
  };
  const float unit = 1.0f / 127;
  for (const Directions& d : std::vector<Directions>{
           {1, 2, {unit}, {127, 0}, true},
           {1, 2, {unit}, {90, 89}, true},
           {2, 1, {unit, unit}, {127, 127}, true},
           {1, 3, {unit}, {127, 0, 0}, false},  // wider than the model
           {17, 1, std::vector<float>(17, unit), std::vector<int8_t>(17, 1), false},
           {1, 0, {unit}, {}, false},
           {1, 2, {-unit}, {127, 0}, false},
           {1, 2, {std::nanf("")}, {127, 0}, false},
           {1, 2, {unit}, {127, 127}, false},
           {1, 2, {2 * unit}, {127, 0}, false},
       }) {
    m.subspaceRank = d.rank;
    m.subspaceDim = d.dim;
    m.subspaceScale = d.scale;
    m.subspace = d.rows;
    bytes = screcog::SerializeModel(m);
    EXPECT_EQ(Engine::LoadFromMemory(bytes.data(), bytes.size(), &error) != nullptr, d.loads)
        << d.rank << " x " << d.dim << ", scale " << d.scale[0];
  }
  m.subspaceRank = m.subspaceDim = 0;
  m.subspaceScale.clear();
  m.subspace.clear();

  // The all-hands space: wider than the features, or a weight or scale out of range.
  struct AllHands {
    uint32_t dim;
    float weight, scale;
    bool loads;
  };
  for (const AllHands& t : std::vector<AllHands>{{2, 0.5f, 0.1f, true},
                                                 {2, 0, 0.1f, true},
                                                 {screcog::kFeatureDim + 1, 0.5f, 0.1f, false},
                                                 {2, -1, 0.1f, false},
                                                 {2, 1000, 0.1f, false},
                                                 {2, std::nanf(""), 0.1f, false},
                                                 {2, 0.5f, 0, false},
                                                 {2, 0.5f, std::nanf(""), false}}) {
    m.handsDim = t.dim;
    m.handsWeight = t.weight;
    m.handsScale = t.scale;
    m.handsMean.assign(screcog::kFeatureDim, 0);
    m.handsProjection.assign(size_t{t.dim} * screcog::kFeatureDim, 0);
    m.handsProtos.assign(t.dim, 1);
    bytes = screcog::SerializeModel(m);
    EXPECT_EQ(Engine::LoadFromMemory(bytes.data(), bytes.size(), &error) != nullptr, t.loads)
        << t.dim << ", weight " << t.weight << ", scale " << t.scale;
  }
  m.handsDim = 0;
  m.handsScale = 1;

  // How many strokes the classes have and how the writing departs from them: a sound table
  // loads and comes back as written; a class without strokes, a weight without a table or out
  // of range, a table wider than the limit, and rows that are no distribution (their
  // probabilities adding up to far more or less than 1) are refused.
  struct Strokes {
    const char* name;
    uint8_t classStrokes;
    uint32_t side;
    float weight;
    std::vector<uint8_t> cost;
    bool loads;
  };
  std::vector<uint8_t> doubled = OwnCountHalfTheTime(6);
  doubled[6 * 2 + 3] = 0;  // one row: a probability of 1 besides the others
  std::vector<uint8_t> starved = OwnCountHalfTheTime(6);
  std::fill(starved.begin() + 6 * 4, starved.begin() + 6 * 5, 255);
  const std::vector<uint8_t> even65(65 * 65, static_cast<uint8_t>(std::lround(16 * std::log(65))));
  for (const Strokes& t : std::vector<Strokes>{
           {"none", 1, 0, 0, {}, true},
           {"six counts", 7, 6, 16, OwnCountHalfTheTime(6), true},
           {"table, weight 0", 1, 6, 0, OwnCountHalfTheTime(6), true},
           {"no strokes", 0, 6, 16, OwnCountHalfTheTime(6), false},
           {"weight without a table", 1, 0, 16, {}, false},
           {"negative weight", 1, 6, -1, OwnCountHalfTheTime(6), false},
           {"weight 1000", 1, 6, 1000, OwnCountHalfTheTime(6), false},
           {"weight not a number", 1, 6, std::nanf(""), OwnCountHalfTheTime(6), false},
           {"65 counts", 1, 65, 16, even65, false},
           {"a row adding up to 2", 1, 6, 16, doubled, false},
           {"a row adding up to 0", 1, 6, 16, starved, false},
           {"all zero", 1, 6, 16, std::vector<uint8_t>(36, 0), false},
       }) {
    m.classes[0].strokes = t.classStrokes;
    m.strokeTable = t.side;
    m.strokeWeight = t.weight;
    m.strokeCost = t.cost;
    bytes = screcog::SerializeModel(m);
    screcog::ModelData back;
    EXPECT_EQ(screcog::ParseModel(bytes.data(), bytes.size(), &back, &error), t.loads) << t.name;
    if (t.loads) {
      EXPECT_EQ(back.classes[0].strokes, t.classStrokes) << t.name;
      EXPECT_EQ(back.strokeTable, t.side) << t.name;
      EXPECT_EQ(back.strokeWeight, t.weight) << t.name;
      EXPECT_EQ(back.strokeCost, t.cost) << t.name;
    }
  }
  m.classes[0].strokes = 1;
  m.strokeTable = 0;
  m.strokeWeight = 0;
  m.strokeCost.clear();

  // How common the characters are: each class's rarity survives; a bad weight is refused.
  m.classes[0].rarity = 200;
  for (float weight : {0.0f, 2.0f, -1.0f, 1000.0f, std::nanf("")}) {
    m.rarityWeight = weight;
    bytes = screcog::SerializeModel(m);
    screcog::ModelData back;
    const bool loads = weight >= 0 && weight <= 100;
    EXPECT_EQ(screcog::ParseModel(bytes.data(), bytes.size(), &back, &error), loads)
        << weight << ": " << error;
    if (loads) {
      EXPECT_EQ(back.classes[0].rarity, 200);
      EXPECT_EQ(back.rarityWeight, weight);
    }
  }
}
