// Personal samples: the file that keeps them (round trip, what is kept of damaged files, the
// limits) and the engine ranking a character the user taught first when he writes it his way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "screcog_engine.h"
#include "screcog_model.h"
#include "screcog_personal.h"

using screcog::Ink;
using screcog::PersonalSample;
using screcog::PersonalStore;

namespace {

constexpr uint16_t kAh = 0xB0A1;     // 啊
constexpr uint16_t kMouth = 0xBFDA;  // 口

// A closed loop of `points` points (a circle, squeezed by `squeeze` vertically) around (cx, cy).
Ink Loop(float cx, float cy, float r, int points = 40, float squeeze = 1.0f) {
  screcog::Stroke s;
  for (int i = 0; i <= points; ++i) {
    const float a = -1.5708f + 6.28319f * static_cast<float>(i) / static_cast<float>(points);
    s.push_back({std::round(cx + r * std::cos(a)), std::round(cy + squeeze * r * std::sin(a))});
  }
  return {s};
}

Ink Lines(std::initializer_list<std::initializer_list<screcog::Point>> strokes) {
  Ink ink;
  for (const auto& s : strokes) ink.emplace_back(s);
  return ink;
}

bool SameInk(const Ink& a, const Ink& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (size_t j = 0; j < a[i].size(); ++j)
      if (a[i][j].x != b[i][j].x || a[i][j].y != b[i][j].y) return false;
  }
  return true;
}

void PutU32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The checksum made right again after a change, so that the other checks are reached.
void Reseal(std::vector<uint8_t>& f) {
  PutU32(
      f, 16,
      screcog::Crc32(f.data() + PersonalStore::kHeaderSize, f.size() - PersonalStore::kHeaderSize));
}

std::string TempPath(const char* name) {
  const std::string path = testing::TempDir() + name;
  std::filesystem::remove(path);
  return path;
}

}  // namespace

TEST(PersonalStore, RoundTripThroughTheFile) {
  PersonalStore store;
  ASSERT_TRUE(store.Add(kAh, Lines({{{10, 20}, {30, 20}, {50, 21}}, {{-5, 0}, {-1, 7}}})));
  ASSERT_TRUE(store.Add(kMouth, Loop(90, 90, 60)));
  ASSERT_TRUE(store.Add(kAh, Lines({{{0, 0}}, {{32767, -32768}, {100, 100}}})));

  const std::string path = TempPath("personal_roundtrip.dat");
  ASSERT_TRUE(store.Save(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  PersonalStore loaded;
  ASSERT_TRUE(loaded.Load(path));
  ASSERT_EQ(loaded.Samples().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded.Samples()[i].gbk, store.Samples()[i].gbk);
    EXPECT_TRUE(SameInk(loaded.Samples()[i].ink, store.Samples()[i].ink)) << i;
  }
  // What was written is what comes back, point for point.
  EXPECT_TRUE(SameInk(loaded.Samples()[0].ink,
                      Lines({{{10, 20}, {30, 20}, {50, 21}}, {{-5, 0}, {-1, 7}}})));
  EXPECT_EQ(loaded.Serialize(), store.Serialize());

  // No file yet: an empty store, and no error.
  PersonalStore fresh;
  EXPECT_TRUE(fresh.Load(TempPath("personal_missing.dat")));
  EXPECT_TRUE(fresh.Samples().empty());
}

// A damaged file keeps every sample whose own checksum holds and that keeps the limits; its bytes
// stay beside it as ".bad" and the file itself is rewritten, whole, with what was kept.
TEST(PersonalStore, DamageKeepsTheSamplesThatCanBeTrusted) {
  PersonalStore store;
  ASSERT_TRUE(store.Add(kAh, Lines({{{10, 20}, {30, 20}}, {{20, 5}, {20, 40}}})));
  ASSERT_TRUE(store.Add(kMouth, Loop(90, 90, 60)));
  const std::vector<uint8_t> good = store.Serialize();
  ASSERT_TRUE(PersonalStore().Parse(good.data(), good.size()));
  // The first sample's frame: length at 24, checksum at 28, then code, strokes, first stroke.
  const size_t first = PersonalStore::kHeaderSize + 8;
  auto resealFirst = [first](std::vector<uint8_t>& f) {
    const uint32_t length = f[24] | f[25] << 8;
    PutU32(f, 28, screcog::Crc32(f.data() + first, length));
    Reseal(f);
  };

  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    size_t kept;
  };
  const Case cases[] = {
      {"empty", [](auto& f) { f.clear(); }, 0},
      {"header only, cut", [](auto& f) { f.resize(20); }, 0},
      {"a flipped bit in the first sample", [&](auto& f) { f[first + 9] ^= 0x10; }, 1},
      {"a flipped bit in a frame's length", [](auto& f) { f[25] ^= 0x01; }, 1},
      {"cut inside the last sample", [](auto& f) { f.resize(f.size() - 3); }, 1},
      {"foreign magic", [](auto& f) { f[0] = 'X'; }, 2},
      {"another version", [](auto& f) { PutU32(f, 8, 7); }, 2},
      {"one sample more than written", [](auto& f) { PutU32(f, 12, 3); }, 2},
      {"more samples than allowed", [](auto& f) { PutU32(f, 12, PersonalStore::kMaxSamples + 1); },
       2},
      {"trailing bytes", [](auto& f) { f.push_back(0), f.push_back(0), Reseal(f); }, 2},
      {"not a GBK code", [&](auto& f) { f[first] = 0x41, f[first + 1] = 0x30, resealFirst(f); }, 1},
      {"no strokes", [&](auto& f) { f[first + 2] = 0, f[first + 3] = 0, resealFirst(f); }, 1},
      {"a stroke of no points",
       [&](auto& f) { f[first + 4] = 0, f[first + 5] = 0, resealFirst(f); }, 1},
      {"a stroke of more points than allowed",
       [&](auto& f) { f[first + 4] = 0xFF, f[first + 5] = 0x7F, resealFirst(f); }, 1},
      {"garbage", [](auto& f) { std::fill(f.begin(), f.end(), 0x5A); }, 0},
  };
  const std::string path = TempPath("personal_damaged.dat");
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    PersonalStore parsed;
    ASSERT_TRUE(parsed.Add(kAh, Loop(50, 50, 40)));  // whatever was there goes
    EXPECT_FALSE(parsed.Parse(bad.data(), bad.size())) << c.name;
    EXPECT_EQ(parsed.Samples().size(), c.kept) << c.name;

    std::filesystem::remove(path + ".bad");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
    PersonalStore loaded;
    EXPECT_FALSE(loaded.Load(path)) << c.name;
    EXPECT_EQ(loaded.State(), scv::FileState::kDamaged) << c.name;
    EXPECT_EQ(loaded.Kept(), c.kept) << c.name;
    EXPECT_EQ(loaded.Samples().size(), c.kept) << c.name;
    std::ifstream copy(path + ".bad", std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(copy), {}), bad) << c.name;
    // Rewritten at once with what was kept: the next start finds it intact.
    PersonalStore again;
    EXPECT_TRUE(again.Load(path)) << c.name;
    EXPECT_EQ(again.Samples().size(), c.kept) << c.name;
  }
  // A file beyond the largest the limits allow is not even read.
  std::vector<uint8_t> huge = good;
  huge.resize(PersonalStore::kMaxFileBytes + 1);
  Reseal(huge);
  EXPECT_FALSE(PersonalStore().Parse(huge.data(), huge.size()));
}

TEST(PersonalStore, ReadsVersion1Files) {
  // Version 1: the samples without frames, one checksum over all of them.
  std::vector<uint8_t> f = {'S', 'C', 'V', 'P', 'E', 'R', 'S', 'N', 1, 0, 0, 0,    1,
                            0,   0,   0,   0,   0,   0,   0,   0,   0, 0, 0, 0xA1, 0xB0,
                            1,   0,   2,   0,   3,   0,   4,   0,   5, 0, 6, 0};
  Reseal(f);
  PersonalStore store;
  ASSERT_TRUE(store.Parse(f.data(), f.size()));
  ASSERT_EQ(store.Samples().size(), 1u);
  EXPECT_EQ(store.Samples()[0].gbk, kAh);
  EXPECT_TRUE(SameInk(store.Samples()[0].ink, Lines({{{3, 4}, {5, 6}}})));
  f.push_back(9);  // damaged: the sample before it is still well-formed
  EXPECT_FALSE(store.Parse(f.data(), f.size()));
  EXPECT_EQ(store.Samples().size(), 1u);
}

// A file that is there but cannot be read is never replaced by the samples taught meanwhile;
// once it can be read, they join what it holds.
TEST(PersonalStore, AnUnreadableFileIsKeptAndJoinedWhenItCanBeReadAgain) {
  const std::string path = TempPath("personal_held.dat");
  PersonalStore before;
  ASSERT_TRUE(before.Add(kMouth, Loop(90, 90, 60)));
  std::filesystem::create_directories(path);  // there, but not readable as a file
  PersonalStore store;
  EXPECT_FALSE(store.Load(path));
  EXPECT_EQ(store.State(), scv::FileState::kUnreadable);
  ASSERT_TRUE(store.Add(kAh, Loop(50, 50, 40)));
  EXPECT_FALSE(store.Save(path));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  std::filesystem::remove_all(path);
  ASSERT_TRUE(before.Save(path));
  ASSERT_TRUE(store.Save(path));
  PersonalStore after;
  ASSERT_TRUE(after.Load(path));
  ASSERT_EQ(after.Samples().size(), 2u);
  EXPECT_EQ(after.Samples()[0].gbk, kMouth);
  EXPECT_EQ(after.Samples()[1].gbk, kAh);
  EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
}

TEST(PersonalStore, Limits) {
  // Each character keeps its newest samples; the oldest goes first.
  PersonalStore store;
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(store.Add(kAh, Loop(100, 100, 10.0f + i)));
  ASSERT_TRUE(store.Add(kMouth, Loop(100, 100, 50)));
  ASSERT_EQ(store.Samples().size(), PersonalStore::kMaxPerCharacter + 1);
  EXPECT_TRUE(SameInk(store.Samples()[0].ink, Loop(100, 100, 12)));
  EXPECT_TRUE(SameInk(store.Samples()[4].ink, Loop(100, 100, 16)));

  // The file keeps the newest samples of all.
  PersonalStore full;
  uint16_t code = 0xB0A1;
  auto next = [&code] {
    code = static_cast<uint16_t>((code & 0xFF) == 0xFE ? (code & 0xFF00) + 0x1A1 : code + 1);
    return code;
  };
  for (size_t i = 0; i < PersonalStore::kMaxSamples; ++i) {
    const Ink ink = Loop(100, 100, 50, 100, 0.5f);
    ASSERT_TRUE(full.Add(next(), ink));
  }
  const uint16_t first = full.Samples().front().gbk;
  ASSERT_TRUE(full.Add(next(), Loop(100, 100, 50)));
  EXPECT_EQ(full.Samples().size(), PersonalStore::kMaxSamples);
  EXPECT_NE(full.Samples().front().gbk, first);
  EXPECT_EQ(full.Samples().back().gbk, code);
  // The largest store still makes a file that is read back.
  const std::vector<uint8_t> bytes = full.Serialize();
  EXPECT_LE(bytes.size(), PersonalStore::kMaxFileBytes);
  EXPECT_TRUE(PersonalStore().Parse(bytes.data(), bytes.size()));

  // Long writing is thinned evenly; each stroke keeps its ends.
  PersonalStore thin;
  Ink longInk = {Loop(3000, 3000, 2000, 3000)[0], Loop(8000, 3000, 2000, 1500)[0]};
  ASSERT_TRUE(thin.Add(kMouth, longInk));
  const Ink& kept = thin.Samples()[0].ink;
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_LE(kept[0].size() + kept[1].size(), PersonalStore::kMaxPoints);
  EXPECT_GE(kept[0].size() + kept[1].size(), PersonalStore::kMaxPoints * 3 / 4);
  for (size_t s = 0; s < 2; ++s) {
    EXPECT_EQ(kept[s].front().x, longInk[s].front().x);
    EXPECT_EQ(kept[s].back().y, longInk[s].back().y);
  }

  // Refused, and nothing changes: no double-byte GBK code, no ink, too many strokes.
  PersonalStore refused;
  EXPECT_FALSE(refused.Add(0x0041, Loop(10, 10, 5)));
  EXPECT_FALSE(refused.Add(0xB07F, Loop(10, 10, 5)));
  EXPECT_FALSE(refused.Add(kAh, Ink{}));
  EXPECT_FALSE(refused.Add(kAh, Ink(3)));
  Ink dots;
  for (int i = 0; i <= static_cast<int>(PersonalStore::kMaxStrokes); ++i)
    dots.push_back({{static_cast<float>(i), 0}});
  EXPECT_FALSE(refused.Add(kAh, dots));
  EXPECT_TRUE(refused.Samples().empty());
}

namespace {

const screcog::Engine& SharedEngine() {
  static std::unique_ptr<screcog::Engine> engine = [] {
    std::string error;
    auto e = screcog::Engine::Load(std::string(SCV_DATA_DIR) + "/screcog.model", &error);
    if (!e) ADD_FAILURE() << error;
    return e;
  }();
  if (!engine) std::abort();
  return *engine;
}

// The same writing again as a hand repeats it: elsewhere, larger, and a little unsteady.
Ink Again(const Ink& ink) {
  Ink out = ink;
  int i = 0;
  for (screcog::Stroke& s : out)
    for (screcog::Point& p : s) {
      ++i;
      p = {std::round(37 + 1.25f * p.x + 3 * std::sin(1.7f * i)),
           std::round(11 + 1.25f * p.y + 3 * std::cos(2.3f * i))};
    }
  return out;
}

uint16_t First(const Ink& ink, const screcog::PersonalPrototypes* personal, int range = 1) {
  const auto ranked = SharedEngine().Rank(ink, range, false, 10, personal);
  return ranked.empty() ? 0 : ranked[0].gbk;
}

}  // namespace

TEST(PersonalSamples, ATaughtCharacterComesFirstWhenWrittenTheSameWay) {
  const screcog::Engine& engine = SharedEngine();
  struct Case {
    const char* name;
    uint16_t gbk;
    Ink ink;
  };
  // Written so that the model does not put the character first (口 as a ring, 日 in one stroke,
  // 乙 as a Z).
  const Case cases[] = {
      {"口 as a ring", kMouth, Loop(90, 90, 60)},
      {"日 in one stroke", 0xC8D5,
       Lines({{{40, 20}, {40, 160}, {140, 160}, {140, 20}, {40, 20}, {40, 90}, {140, 90}}})},
      {"乙 as a Z", 0xD2D2, Lines({{{20, 20}, {160, 20}, {20, 160}, {160, 160}}})},
  };
  // Written plainly (strokes in their usual order), these stay what they are whatever was taught.
  const std::pair<uint16_t, Ink> plain[] = {
      {0xCAAE, Lines({{{20, 60}, {160, 120}}, {{110, 10}, {70, 170}}})},   // 十
      {0xC8CB, Lines({{{90, 20}, {30, 160}, {90, 100}, {150, 160}}})},     // 人
      {0xD2E5, Lines({{{160, 20}, {20, 160}}, {{20, 20}, {160, 160}}})}};  // 义
  PersonalStore store;
  for (const Case& c : cases) {
    ASSERT_NE(First(c.ink, nullptr), c.gbk) << c.name;
    ASSERT_NE(First(Again(c.ink), nullptr), c.gbk) << c.name;
    ASSERT_TRUE(store.Add(c.gbk, c.ink));
    const auto placed = engine.PlacePersonal(store.Samples());
    EXPECT_EQ(First(Again(c.ink), placed.get()), c.gbk) << c.name;
    // Only where hanzi are asked for.
    EXPECT_NE(First(Again(c.ink), placed.get(), screcog::kRangeDigits), c.gbk) << c.name;
  }
  const auto placed = engine.PlacePersonal(store.Samples());
  ASSERT_EQ(placed->Count(), 3u);
  for (const Case& c : cases) {
    EXPECT_EQ(First(Again(c.ink), placed.get()), c.gbk) << c.name;
    EXPECT_NE(First(Again(c.ink), nullptr), c.gbk) << c.name;  // switched off
  }
  for (const auto& [gbk, ink] : plain) {
    EXPECT_EQ(First(ink, nullptr), gbk);
    EXPECT_EQ(First(ink, placed.get()), gbk);
  }
}

TEST(PersonalSamples, OnlyCharactersOfTheModelAreTaught) {
  const screcog::Engine& engine = SharedEngine();
  EXPECT_EQ(engine.ClassIndex(0xA1A1), -1);  // the full-width space
  ASSERT_GE(engine.ClassIndex(kMouth), 0);
  const std::vector<PersonalSample> samples = {
      {0xA1A1, Loop(90, 90, 60)}, {kMouth, Loop(90, 90, 60)}, {kAh, Ink{}}};
  EXPECT_EQ(engine.PlacePersonal(samples)->Count(), 1u);
  EXPECT_EQ(engine.PlacePersonal({})->Count(), 0u);
}
