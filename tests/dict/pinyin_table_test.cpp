// ToneSpell32's table: the result rules of GetPinYin, the checks on "pinyin.dat", the real data.
#include "pinyin_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using scv::PinYinTable;

// Writes small pinyin tables in memory, loads them and compares the return value and text of each
// lookup with the expected readings. Ask makes the guarded call for most tests, while the fixture
// supplies a table with single, double and empty readings. Characters occur in two forms that must
// not be mixed: Code puts the lead byte high, as the records are described, and Arg puts it low,
// as Lookup takes it. Other tests feed cut or altered files, reload a table in use and read the
// data in SCV_DATA_DIR.
struct Reading {
  uint16_t code;  // lead * 256 + trail
  std::string text;
};

// The layout is a 2-byte record count, 7-byte records (code, 4-byte pool offset, 1-byte length), a
// 4-byte pool size and the pool, with numbers low byte first. Readings lie in the pool without
// separators, so offset and length alone mark them off, and a text may have at most 255 bytes.
// Records keep the order given: callers list codes ascending, with the readings of one character
// side by side.
std::vector<uint8_t> MakeFile(const std::vector<Reading>& readings) {
  std::vector<uint8_t> file = {static_cast<uint8_t>(readings.size() & 0xFF),
                               static_cast<uint8_t>(readings.size() >> 8)};
  std::string pool;
  for (const Reading& r : readings) {
    uint32_t off = static_cast<uint32_t>(pool.size());
    uint8_t rec[7] = {static_cast<uint8_t>(r.code & 0xFF), static_cast<uint8_t>(r.code >> 8),
                      static_cast<uint8_t>(off),           static_cast<uint8_t>(off >> 8),
                      static_cast<uint8_t>(off >> 16),     static_cast<uint8_t>(off >> 24),
                      static_cast<uint8_t>(r.text.size())};
    file.insert(file.end(), rec, rec + 7);
    pool += r.text;
  }
  uint32_t s = static_cast<uint32_t>(pool.size());
  uint8_t size[4] = {static_cast<uint8_t>(s), static_cast<uint8_t>(s >> 8),
                     static_cast<uint8_t>(s >> 16), static_cast<uint8_t>(s >> 24)};
  file.insert(file.end(), size, size + 4);
  file.insert(file.end(), pool.begin(), pool.end());
  return file;
}

// The argument form of a character: its two bytes as they lie in memory.
uint32_t Arg(const char* gbk) {
  // 中 is D6 D0 in memory and becomes 0xD0D6 here, while Code gives 0xD6D0. A one-letter string
  // works too, its terminator serving as the second byte.
  return static_cast<unsigned char>(gbk[0]) | (static_cast<unsigned char>(gbk[1]) << 8);
}
uint16_t Code(const char* gbk) {
  return static_cast<uint16_t>(static_cast<unsigned char>(gbk[0]) << 8 |
                               static_cast<unsigned char>(gbk[1]));
}

struct Answer {
  int result;
  std::string text;
};

// Lookup may fill max_len + 1 bytes, the extra one for the terminator, so the guard checked is the
// byte right after those. The return value and the text are kept apart because a result of 0 or -1
// can still come with text.
Answer Ask(const PinYinTable& table, uint32_t character, int max_len) {
  std::vector<char> out(static_cast<size_t>(max_len) + 8, '#');
  int result = table.Lookup(character, out.data(), max_len);
  EXPECT_EQ(out[static_cast<size_t>(max_len) + 1], '#') << "wrote past max_len + 1 bytes";
  return {result, std::string(out.data())};
}

class PinYinTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 阿 (B0A2) first, 行 (D0D0) two readings of 4 and 5 bytes, 中 (D6D0) two readings, 齄
    // (FD9C) last; a code with a single empty reading.
    file_ = MakeFile({{Code("阿"), "a"},
                      {Code("阿"), "e"},
                      {0xB0A3, ""},
                      {Code("行"), "xing"},
                      {Code("行"), "hangz"},
                      {Code("中"), "zhong"},
                      {Code("中"), "zhong4"},
                      {Code("齄"), "zha"}});
    ASSERT_TRUE(table_.LoadFromBytes(file_.data(), file_.size()));
  }
  std::vector<uint8_t> file_;
  PinYinTable table_;
};

// The result is the length of the joined readings without the terminator. Readings are dropped
// whole: 行 needs 4 + 1 + 5 = 10 bytes, so max_len 9 leaves "xing" and 3 leaves nothing, which
// gives -1. An absent character or an empty reading gives 0, with 无 as text if its two bytes fit.
TEST_F(PinYinTableTest, ReportsEveryReadingOfTheCharacterInFileOrder) {
  const struct {
    const char* character;
    int max_len;
    int result;
    const char* text;
  } cases[] = {
      {"行", 1000, 10, "xing hangz"},  // 4 + blank + 5
      {"行", 10, 10, "xing hangz"},    // max_len equal to the full length
      {"行", 9, 4, "xing"},            // one byte short drops the last reading and its blank
      {"行", 4, 4, "xing"},
      {"行", 3, -1, ""},       // the first reading alone does not fit
      {"阿", 1000, 3, "a e"},  // first record
      {"齄", 1000, 3, "zha"},  // last record: the run scan stops at the table's end
      {"中", 1000, 12, "zhong zhong4"},
      {"啊", 1000, 0, "无"},        // absent
      {"\xB0\xA3", 1000, 0, "无"},  // a single empty reading
      {"\xB0\xA3", 0, 0, ""},       // ... where "无" does not fit
      {"啊", 1, 0, ""},
  };
  for (const auto& c : cases) {
    Answer a = Ask(table_, Arg(c.character), c.max_len);
    EXPECT_EQ(a.result, c.result) << c.character << " max_len " << c.max_len;
    EXPECT_EQ(a.text, c.text) << c.character << " max_len " << c.max_len;
  }
}

TEST_F(PinYinTableTest, IgnoresBitsAboveTheCharactersTwoBytes) {
  // The low 16 bits are still 0xD0D6, so the same two readings of 中 must come back.
  EXPECT_EQ(Ask(table_, Arg("中") | 0xABCD0000u, 100).text, "zhong zhong4");
}

// The tables have 8 to 13 records. With five others in front, the run covers indices 5 to 11, and
// the middle record, index 6 of 13, is already the second reading; the lookup has to step back to
// index 5 to return r1 first.
TEST(PinYinTable, SearchLandingMidRunStillStartsAtTheFirstReading) {
  // Seven readings of one character around others: every probe count lands inside the run.
  for (int before = 0; before < 6; ++before) {
    std::vector<Reading> readings;
    for (int i = 0; i < before; ++i) readings.push_back({static_cast<uint16_t>(0xB0A1 + i), "x"});
    for (char r = '1'; r <= '7'; ++r) readings.push_back({Code("行"), std::string("r") + r});
    readings.push_back({0xFEA0, "y"});
    std::vector<uint8_t> file = MakeFile(readings);
    PinYinTable table;
    ASSERT_TRUE(table.LoadFromBytes(file.data(), file.size()));
    EXPECT_EQ(Ask(table, Arg("行"), 1000).text, "r1 r2 r3 r4 r5 r6 r7") << before;
  }
}

TEST(PinYinTable, EmptyUnloadedAndNoBufferCases) {
  // No readings still make a file of six bytes: a zero count and a zero pool size.
  std::vector<uint8_t> empty = MakeFile({});
  PinYinTable table;
  ASSERT_TRUE(table.LoadFromBytes(empty.data(), empty.size()));
  Answer a = Ask(table, Arg("中"), 1000);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.text, "无");

  PinYinTable unloaded;
  a = Ask(unloaded, Arg("中"), 1000);
  // An unloaded table differs from an absent character only in the return value, -1 against 0; the
  // text is 无 in both cases.
  EXPECT_EQ(a.result, -1);
  EXPECT_EQ(a.text, "无");

  EXPECT_EQ(table.Lookup(Arg("中"), nullptr, 1000), -1);
  char untouched = '#';
  // A negative max_len leaves no room even for the terminator, so the byte must stay as it was.
  EXPECT_EQ(table.Lookup(Arg("中"), &untouched, -1), -1);
  EXPECT_EQ(untouched, '#');
}

TEST(PinYinTable, RejectsTruncatedOrInconsistentFiles) {
  // The bytes are laid out as count at 0, records at 2 and 9, pool size at 16 and the pool "abb"
  // at 20, 23 bytes in all. The altered positions in the cases below count from these.
  const std::vector<uint8_t> good = MakeFile({{0xB0A1, "a"}, {0xB0A2, "bb"}});
  auto with = [&](auto change) {
    std::vector<uint8_t> f = good;
    change(f);
    return f;
  };
  // A count of 3 would take the records up to byte 23, leaving nothing for the pool size. Offset 2
  // with length 2 ends at 4, one past the 3-byte pool, and so does a first length of 4.
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
      {"no count", {}},
      {"one byte", {2}},
      {"records cut", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
      {"pool size missing", std::vector<uint8_t>(good.begin(), good.begin() + 16)},
      {"pool cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"count too large", with([](auto& f) { f[0] = 3; })},
      {"offset outside pool", with([](auto& f) { f[2 + 7 + 2] = 2; })},
      {"length outside pool", with([](auto& f) { f[2 + 6] = 4; })},
      {"unsorted", with([](auto& f) { f[1] = 0xB1; })},
  };
  for (const auto& [name, file] : bad) {
    PinYinTable table;
    EXPECT_FALSE(table.LoadFromBytes(file.data(), file.size())) << name;
    EXPECT_FALSE(table.loaded()) << name;
    // 0xA1B0 is the argument form of B0A1, which the good file contains. The -1 shows that nothing
    // of a refused file stays in use.
    EXPECT_EQ(Ask(table, 0xA1B0, 100).result, -1) << name;
  }
  // Bytes after the pool are accepted; the sizes in the file decide where the data ends.
  PinYinTable table;
  std::vector<uint8_t> trailing = with([](auto& f) { f.push_back(0); });
  EXPECT_TRUE(table.LoadFromBytes(trailing.data(), trailing.size()));
}

// A failed load does not fall back on the earlier contents: 中 gives -1 afterwards, not the 5 of
// "zhong".
TEST(PinYinTable, FailedReloadLeavesTheTableUnloaded) {
  std::vector<uint8_t> good = MakeFile({{Code("中"), "zhong"}});
  PinYinTable table;
  ASSERT_TRUE(table.LoadFromBytes(good.data(), good.size()));
  EXPECT_FALSE(table.Load("/nonexistent/pinyin.dat"));
  EXPECT_EQ(Ask(table, Arg("中"), 100).result, -1);
}

TEST(PinYinTableRealData, ReadingsInGbkWithToneMarksMostCommonFirst) {
  PinYinTable table;
  ASSERT_TRUE(table.Load(std::string(SCV_DATA_DIR) + "/pinyin.dat"));
  EXPECT_GT(table.record_count(), 20000u);
  const struct {
    const char* character;
    const char* text;
  } cases[] = {
      {"中", "zhōng zhòng"},
      {"了", "le liǎo liào"},
      {"好", "hǎo hāo hào"},  // by frequency in the corpus readings
      {"绿", "lǜ lù"},
  };
  for (const auto& c : cases) {
    Answer a = Ask(table, Arg(c.character), 1000);
    EXPECT_EQ(a.text, c.text) << c.character;
    // Lengths are in bytes, and a vowel with a tone mark takes two in GBK, so strlen of the
    // expected text is the right measure.
    EXPECT_EQ(a.result, static_cast<int>(std::strlen(c.text)));
  }
  // Eleven bytes cover both readings: 5 for each syllable, its marked vowel counting two, and 1
  // for the blank.
  EXPECT_EQ(Ask(table, Arg("行"), 1000).text.substr(0, 11), "xíng háng");
  EXPECT_EQ(Ask(table, Arg("A"), 1000).text, "无");
}

}  // namespace
