// AssocDict32's dictionary: base lists, learning and its file, the buffer rules of GetThinkWord,
// the checks on both files, and the real base data.
#include "assoc_dict.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace assoc = scv::assoc;
namespace fs = std::filesystem;
using Lists = std::vector<std::pair<uint16_t, std::vector<uint16_t>>>;

// Builds small base files in memory, loads them into the dictionary classes and checks which
// partner characters come back, in what order and within how many bytes. The fixture loads a base,
// then opens a learned file in a folder of its own; its tests teach pairs through Adjust, read
// them back through Get and damage the saved file to see it ignored. Further tests drive the
// learned pairs and the base table directly, and the last one reads the data in SCV_DATA_DIR.
// Chinese literals count as two bytes per character, so they have to be compiled as GBK.
uint16_t Code(const char* gbk) {
  return static_cast<uint16_t>(static_cast<unsigned char>(gbk[0]) << 8 |
                               static_cast<unsigned char>(gbk[1]));
}
std::vector<uint16_t> Codes(const std::string& gbk) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i + 1 < gbk.size(); i += 2) out.push_back(Code(gbk.c_str() + i));
  return out;
}
// Low byte first: Put(out, 0xB0A1, 2) appends A1 B0. Numbers in the file therefore run opposite to
// the characters in text, where the lead byte comes first.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The layout is a 32-byte header, 8-byte records (code, partner count, start), then 2-byte partner
// entries. Records of the following table precede those of the preceding table, and both point
// into one shared entry array. Lists are written in the order given, so callers must pass
// ascending codes for the parser to accept the result.
std::vector<uint8_t> MakeBase(const Lists& following, const Lists& preceding) {
  std::vector<uint8_t> records, entries;
  uint32_t next = 0;
  for (const Lists* table : {&following, &preceding})
    for (const auto& [code, partners] : *table) {
      Put(records, code, 2);
      Put(records, static_cast<uint32_t>(partners.size()), 2);
      // The start counts entries, not bytes, and runs on from the first table into the second. For
      // the fixture's lists of 2, 3, 2 and 1 partners the starts are 0, 2, 5 and 7.
      Put(records, next, 4);
      for (uint16_t p : partners) Put(entries, p, 2);
      next += static_cast<uint32_t>(partners.size());
    }
  std::vector<uint8_t> payload = records;
  payload.insert(payload.end(), entries.begin(), entries.end());
  std::vector<uint8_t> file = {'S', 'C', 'V', 'A', 'S', 'S', 'O', 'C'};
  Put(file, 1, 4);
  Put(file, static_cast<uint32_t>(payload.size()), 4);
  // The checksum covers records and entries but not the header, so a test may change a header
  // field without computing it again.
  Put(file, assoc::Crc32(payload.data(), payload.size()), 4);
  Put(file, static_cast<uint32_t>(following.size()), 4);
  Put(file, static_cast<uint32_t>(preceding.size()), 4);
  Put(file, 0, 4);
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

struct Answer {
  int result;
  std::string text;
};

// Four guard bytes follow the capacity, and the first of them must still be '#' after the call.
// The terminator is looked for inside the capacity before the buffer is read as a C string; with
// capacity 0 there is no room for one, so the text is returned empty without reading the buffer.
Answer Get(const assoc::Dictionary& d, const char* character, int direction, int capacity = 500) {
  std::vector<char> out(static_cast<size_t>(capacity) + 4, '#');
  int result = d.GetWords(Code(character), out.data(), capacity, direction);
  EXPECT_EQ(out[static_cast<size_t>(capacity)], '#') << "wrote past the capacity";
  if (capacity == 0) return {result, std::string()};
  EXPECT_NE(std::find(out.begin(), out.begin() + capacity, '\0'), out.begin() + capacity)
      << "not terminated";
  return {result, std::string(out.data())};
}

class AssocDictTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // learned file.
    dir_ = fs::temp_directory_path() /
           ("scv-assoc-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    learned_ = (dir_ / assoc::kLearnedFileName).string();
    // Codes ascend within each table: 人 (C8CB) before 中 (D6D0), and 国 (B9FA) before 心 (D0C4).
    base_ = MakeBase({{Code("人"), Codes("民们")}, {Code("中"), Codes("国心央")}},
                     {{Code("国"), Codes("中全")}, {Code("心"), Codes("中")}});
    ASSERT_TRUE(dict_.LoadBaseFromBytes(base_.data(), base_.size()));
    // The folder was emptied above, so there are no pairs to read yet; later Adjust calls save to
    // this path.
    dict_.OpenLearned(learned_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<uint8_t> ReadLearned() {
    std::ifstream in(learned_, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
  std::string learned_;
  // Kept after loading so that tests can set up further dictionaries from the same base.
  std::vector<uint8_t> base_;
  assoc::Dictionary dict_;
};

// The result is the number of characters written, or -1 when there is none to give. Each character
// takes two bytes and the terminator one: capacity 6 holds two characters (5 bytes) because the
// third would need 7, and capacity 2 cannot hold even one.
TEST_F(AssocDictTest, FollowersAndPredecessorsWithinTheCapacity) {
  const struct {
    const char* character;
    int direction;
    int capacity;
    int result;
    const char* text;
  } cases[] = {
      {"中", 0, 500, 3, "国心央"}, {"国", 1, 500, 2, "中全"},
      {"人", 1, 500, -1, ""},                               // nothing precedes it in the data
      {"啊", 0, 500, -1, ""},      {"中", 2, 500, -1, ""},  // unknown direction
      {"中", 0, 7, 3, "国心央"},                            // three characters and the NUL
      {"中", 0, 6, 2, "国心"},     {"中", 0, 5, 2, "国心"},
      {"中", 0, 2, -1, ""},        {"中", 0, 1, -1, ""},
      {"A ", 0, 500, -1, ""},  // not a double-byte character
  };
  for (const auto& c : cases) {
    Answer a = Get(dict_, c.character, c.direction, c.capacity);
    EXPECT_EQ(a.result, c.result) << c.character << " " << c.direction << " " << c.capacity;
    EXPECT_EQ(a.text, c.text) << c.character << " " << c.direction << " " << c.capacity;
  }
  char untouched = '#';
  // Called without Get so that the single byte can show that capacity 0 writes nothing, not even a
  // terminator.
  EXPECT_EQ(dict_.GetWords(Code("中"), &untouched, 0, 0), -1);
  EXPECT_EQ(untouched, '#');
  EXPECT_EQ(dict_.GetWords(Code("中"), nullptr, 500, 0), -1);
  // The argument carries the character as its bytes lie in memory, so the lead byte D6 is the low
  // one; the code has it high, D6D0.
  EXPECT_EQ(assoc::CodeFromArgument(0xD0D6u), Code("中"));
}

TEST_F(AssocDictTest, LearnedPairsMoveUpInBothDirections) {
  ASSERT_TRUE(dict_.Adjust(Code("中"), Code("央"), 0));  // 央 written after 中
  EXPECT_EQ(Get(dict_, "中", 0).text, "央国心");
  EXPECT_EQ(Get(dict_, "央", 1).text, "中");
  // Direction 1 stores the same kind of pair with the roles swapped: 爱 followed by 国. That is why
  // the lookup after 爱 finds 国 although 爱 has no base list.
  ASSERT_TRUE(dict_.Adjust(Code("国"), Code("爱"), 1));  // 爱 put before 国
  EXPECT_EQ(Get(dict_, "国", 1).text, "爱中全");
  EXPECT_EQ(Get(dict_, "爱", 0).text, "国");
  // The more used pair leads; among equals the more recent.
  ASSERT_TRUE(dict_.Adjust(Code("中"), Code("文"), 0));
  EXPECT_EQ(Get(dict_, "中", 0).text, "文央国心");
  // 文 and 央 stood at one use each, with 文 ahead as the newer. The second use of 央 outweighs that.
  ASSERT_TRUE(dict_.Adjust(Code("中"), Code("央"), 0));
  EXPECT_EQ(Get(dict_, "中", 0).text, "央文国心");
  // No previous character (0) and invalid directions teach nothing.
  EXPECT_FALSE(dict_.Adjust(0, Code("国"), 0));
  EXPECT_FALSE(dict_.Adjust(Code("中"), Code("国"), 3));
  // The pairs are 中央, 爱国 and 中文. Teaching 中央 again raised its use count without adding a pair, and
  // the refused calls added none.
  EXPECT_EQ(dict_.learned().size(), 3u);
}

TEST_F(AssocDictTest, LearnedPairsSurviveARestart) {
  ASSERT_TRUE(dict_.Adjust(Code("中"), Code("文"), 0));
  ASSERT_TRUE(dict_.Adjust(Code("人"), Code("们"), 0));
  EXPECT_FALSE(fs::exists(learned_ + ".tmp"));
  assoc::Dictionary again;
  ASSERT_TRUE(again.LoadBaseFromBytes(base_.data(), base_.size()));
  again.OpenLearned(learned_);
  EXPECT_EQ(again.learned_state(), scv::FileState::kOk);
  EXPECT_EQ(Get(again, "中", 0).text, "文国心央");
  EXPECT_EQ(Get(again, "人", 0).text, "们民");
  EXPECT_FALSE(fs::exists(learned_ + ".bad"));
}

// A damaged file keeps every pair whose own checksum holds; its bytes stay beside it as ".bad"
// and the file itself is rewritten, whole, with what was kept.
TEST_F(AssocDictTest, DamageKeepsThePairsThatCanBeTrustedAndTheDamagedBytes) {
  assoc::LearnedPairs many;
  for (int i = 0; i < 8000; ++i)
    many.Add(static_cast<uint16_t>(0x81A1 + (i / 90) * 0x100 + i % 90), Code("国"));
  const std::vector<uint8_t> good = many.Serialize();
  const size_t header = assoc::LearnedPairs::kHeaderSize;
  const size_t record = assoc::LearnedPairs::kRecordSize;
  auto changed = [&](auto change) {
    std::vector<uint8_t> f = good;
    change(f);
    return f;
  };
  // A version 1 file (12-byte records, one checksum) of two pairs, its second count made 0.
  std::vector<uint8_t> old_file = {'S', 'C', 'V', 'L', 'E', 'A', 'R', 'N'};
  Put(old_file, 1, 4);
  Put(old_file, 2, 4);
  Put(old_file, 0, 4);
  Put(old_file, 0, 4);
  for (uint16_t second : {Code("文"), Code("华")}) {
    Put(old_file, Code("中"), 2);
    Put(old_file, second, 2);
    Put(old_file, second == Code("文") ? 3 : 0, 4);
    Put(old_file, 7, 4);
  }
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t kept;
  } cases[] = {
      {"one flipped bit", changed([&](auto& f) { f[header + 5 * record + 1] ^= 0x10; }), 7999},
      {"flipped checksum of a record", changed([&](auto& f) { f[header + 14] ^= 1; }), 7999},
      {"cut inside the last record", std::vector<uint8_t>(good.begin(), good.end() - 3), 7999},
      {"garbage appended", changed([](auto& f) { f.insert(f.end(), 40, 0x5A); }), 8000},
      {"header overwritten", changed([](auto& f) { std::fill(f.begin(), f.begin() + 24, 0); }),
       8000},
      {"a record repeated", changed([&](auto& f) {
         std::copy(f.begin() + header, f.begin() + header + record, f.begin() + header + record);
       }),
       7999},
      {"version 1, a record spoilt", old_file, 1},
      {"not ours", std::vector<uint8_t>(300, 0x41), 0},
      {"empty", {}, 0},
  };
  for (const auto& c : cases) {
    fs::remove(learned_ + ".bad");
    std::ofstream(learned_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.bytes.data()),
               static_cast<std::streamsize>(c.bytes.size()));
    assoc::Dictionary d;
    d.OpenLearned(learned_);
    EXPECT_EQ(d.learned_state(), scv::FileState::kDamaged) << c.name;
    EXPECT_EQ(d.learned_kept(), c.kept) << c.name;
    EXPECT_EQ(d.learned().size(), c.kept) << c.name;
    std::ifstream in(learned_ + ".bad", std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), c.bytes) << c.name;
    // Rewritten at once, intact, with what was kept; learning goes on from there.
    assoc::LearnedPairs reread;
    std::vector<uint8_t> now = ReadLearned();
    EXPECT_TRUE(reread.Parse(now.data(), now.size())) << c.name;
    EXPECT_EQ(reread.size(), c.kept) << c.name;
    ASSERT_TRUE(d.Adjust(Code("中"), Code("国"), 0)) << c.name;
    now = ReadLearned();
    EXPECT_TRUE(reread.Parse(now.data(), now.size())) << c.name;
    EXPECT_GE(reread.size(), c.kept) << c.name;
  }
  // The version 1 file's sound pair kept its count.
  std::ofstream(learned_, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(old_file.data()),
             static_cast<std::streamsize>(old_file.size()));
  assoc::Dictionary d;
  ASSERT_TRUE(d.LoadBaseFromBytes(base_.data(), base_.size()));
  d.OpenLearned(learned_);
  EXPECT_EQ(Get(d, "中", 0).text, "文国心央");
}

// A file that is there but cannot be read is never replaced by what this run learns; once it can
// be read, what was learned joins what it holds.
TEST_F(AssocDictTest, AnUnreadableFileIsKeptAndJoinedWhenItCanBeReadAgain) {
  assoc::LearnedPairs before;
  before.Add(Code("中"), Code("华"));
  before.Add(Code("中"), Code("华"));
  const std::vector<uint8_t> kept = before.Serialize();
  fs::create_directories(learned_);  // a folder: there, but not readable as a file
  assoc::Dictionary d;
  ASSERT_TRUE(d.LoadBaseFromBytes(base_.data(), base_.size()));
  d.OpenLearned(learned_);
  EXPECT_EQ(d.learned_state(), scv::FileState::kUnreadable);
  EXPECT_FALSE(d.Adjust(Code("中"), Code("文"), 0));
  EXPECT_TRUE(fs::is_directory(learned_));
  EXPECT_EQ(Get(d, "中", 0).text, "文国心央");  // learned for this run all the same
  fs::remove_all(learned_);
  std::ofstream(learned_, std::ios::binary)
      .write(reinterpret_cast<const char*>(kept.data()), static_cast<std::streamsize>(kept.size()));
  EXPECT_TRUE(d.Adjust(Code("中"), Code("文"), 0));
  // 华 twice from the file, 文 twice in this run and more recent.
  EXPECT_EQ(Get(d, "中", 0).text, "文华国心央");
  ASSERT_TRUE(d.Adjust(Code("中"), Code("华"), 0));
  EXPECT_EQ(Get(d, "中", 0).text, "华文国心央");
  assoc::Dictionary again;
  again.OpenLearned(learned_);
  EXPECT_EQ(again.learned().size(), 2u);
  EXPECT_FALSE(fs::exists(learned_ + ".bad"));
}

TEST_F(AssocDictTest, LearnedFileIsNotDamagedWhenItCannotBeWritten) {
  ASSERT_TRUE(dict_.Adjust(Code("中"), Code("文"), 0));
  const std::vector<uint8_t> before = ReadLearned();
  // A folder where the temporary file would go makes every write fail.
  fs::create_directories(learned_ + ".tmp");
  // False reports the failed save, not a refused pair: the pair stays in memory and the old file
  // keeps its bytes.
  EXPECT_FALSE(dict_.Adjust(Code("中"), Code("华"), 0));
  EXPECT_EQ(ReadLearned(), before);
  EXPECT_EQ(Get(dict_, "中", 0).text.substr(0, 2), "华");  // still learned for this session
  fs::remove_all(learned_ + ".tmp");
  // With the obstacle gone, Flush saves the pair that was still waiting, so the file now differs
  // from the earlier copy.
  EXPECT_TRUE(dict_.Flush());
  EXPECT_NE(ReadLearned(), before);
}

TEST(LearnedPairs, TheLeastUsedOldestPairMakesRoomAtTheLimit) {
  assoc::LearnedPairs pairs;
  pairs.Add(0xB0A1, 0xB0A2);
  pairs.Add(0xB0A1, 0xB0A2);  // used twice: kept
  // Counts distinct pairs, so the one added twice counts once.
  size_t n = 1;
  for (int i = 0; n < assoc::LearnedPairs::kMaxPairs; ++i) {
    // Builds 64 trail bytes per lead byte, A1 to E0, then moves to the next lead: i = 64 gives
    // B2A1. With 64 values of b for each a, no pair repeats and n keeps step with the table's
    // size.
    const uint16_t a = static_cast<uint16_t>(0xB1A1 + (i / 64) * 0x100 + i % 64);
    for (uint16_t b = 0xB0A1; b < 0xB0A1 + 64 && n < assoc::LearnedPairs::kMaxPairs; ++b, ++n)
      pairs.Add(a, b);
  }
  ASSERT_EQ(pairs.size(), assoc::LearnedPairs::kMaxPairs);
  pairs.Add(0xC0A1, 0xC0A2);
  EXPECT_EQ(pairs.size(), assoc::LearnedPairs::kMaxPairs);
  // (B1A1, B0A1) was the first pair added with a single use. The older (B0A1, B0A2) has two uses
  // and outlives it, so use count decides before age.
  EXPECT_EQ(pairs.Partners(0xB1A1, assoc::kFollowing).size(), 63u);  // (B1A1, B0A1) went
  EXPECT_EQ(pairs.Partners(0xB0A1, assoc::kFollowing), std::vector<uint16_t>{0xB0A2});
  EXPECT_EQ(pairs.Partners(0xC0A1, assoc::kFollowing), std::vector<uint16_t>{0xC0A2});
  const std::vector<uint8_t> file = pairs.Serialize();
  assoc::LearnedPairs read;
  EXPECT_TRUE(read.Parse(file.data(), file.size()));
  EXPECT_EQ(read.size(), pairs.size());
}

TEST(BaseTable, RejectsDamagedOrInconsistentFiles) {
  const std::vector<uint8_t> good =
      MakeBase({{0xB0A1, {0xB0A2}}, {0xB0A3, {0xB0A4, 0xB0A5}}}, {{0xB0A2, {0xB0A1}}});
  assoc::BaseTable table;
  ASSERT_TRUE(table.Parse(good.data(), good.size()));
  // With fix_checksum set, the checksum at offset 16 is computed again over the bytes from 32 on.
  // The load must then fail on the content check itself and not merely on the checksum.
  auto with = [&](auto change, bool fix_checksum) {
    std::vector<uint8_t> f = good;
    change(f);
    if (fix_checksum) {
      uint32_t crc = assoc::Crc32(f.data() + 32, f.size() - 32);
      for (int i = 0; i < 4; ++i) f[16 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
    return f;
  };
  // The good file has its header at 0, three records at 32 and four entries at 56. The unsorted
  // case turns the first code into B0A4, above the B0A3 after it; the range case starts the second
  // record at entry 5 of 4; the last case gives the final entry the lead byte 20.
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
      {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 31)},
      {"magic", with([](auto& f) { f[3] = 'X'; }, false)},
      {"version", with([](auto& f) { f[8] = 2; }, false)},
      {"cut payload", std::vector<uint8_t>(good.begin(), good.end() - 2)},
      {"checksum", with([](auto& f) { f.back() ^= 1; }, false)},
      {"unsorted", with([](auto& f) { f[32] = 0xA4; }, true)},
      {"entries out of range", with([](auto& f) { f[32 + 8 + 4] = 5; }, true)},
      {"record count too large", with([](auto& f) { f[20] = 9; }, true)},
      {"entry not a character", with([](auto& f) { f[f.size() - 1] = 0x20; }, true)},
  };
  for (const auto& [name, bytes] : bad) {
    assoc::BaseTable t;
    EXPECT_FALSE(t.Parse(bytes.data(), bytes.size())) << name;
    // A nonzero start value shows that Find resets the count itself when it finds nothing.
    size_t count = 7;
    EXPECT_EQ(t.Find(0xB0A1, assoc::kFollowing, count), nullptr) << name;
    EXPECT_EQ(count, 0u) << name;
  }
}

TEST(AssocDictRealData, CommonNeighboursComeFirst) {
  assoc::Dictionary d;
  ASSERT_TRUE(d.LoadBase(std::string(SCV_DATA_DIR) + "/" + assoc::kBaseFileName));
  const struct {
    const char* character;
    int direction;
    const char* expected;  // among the first five
  } cases[] = {
      {"中", 0, "国"}, {"国", 1, "中"}, {"人", 0, "民"}, {"们", 1, "我"}, {"学", 0, "生"},
  };
  for (const auto& c : cases) {
    Answer a = Get(d, c.character, c.direction);
    EXPECT_GT(a.result, 10) << c.character;
    const std::string first5 = a.text.substr(0, 10);
    bool found = false;
    // Steps by whole characters, so the trail byte of one and the lead byte of the next cannot
    // pass for a match.
    for (size_t i = 0; i < first5.size(); i += 2) found |= first5.compare(i, 2, c.expected) == 0;
    EXPECT_TRUE(found) << c.character << " " << c.direction << ": " << first5;
  }
  EXPECT_EQ(Get(d, "中", 0).text.substr(0, 2), "国");
}

}  // namespace
