#include "assoc_dict.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data_file.h"
#include "scv_index_range.h"

namespace scv::assoc {

namespace {

constexpr char kBaseMagic[8] = {'S', 'C', 'V', 'A', 'S', 'S', 'O', 'C'};
constexpr char kLearnedMagic[8] = {'S', 'C', 'V', 'L', 'E', 'A', 'R', 'N'};

uint16_t Read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
  // The top byte is made unsigned before the shift, because a value of 0x80 or more shifted by 24
  // would reach the sign bit of an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

bool IsGbkCode(uint32_t code) {
  const uint32_t lead = code >> 8;
  const uint32_t trail = code & 0xFF;
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

// The common reflected CRC-32, one table step per byte, with the table built on the first call.
// The text "123456789" gives 0xCBF43926.
uint32_t Crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// ---------------------------------------------------------------------------------- base table

bool BaseTable::Parse(const uint8_t* data, size_t size) {
  m_data.clear();
  m_loaded = false;
  if (size < kHeaderSize || std::memcmp(data, kBaseMagic, 8) != 0) return false;
  if (Read32(data + 8) != kVersion) return false;
  const uint32_t payload = Read32(data + 12);
  if (payload != size - kHeaderSize) return false;
  const uint8_t* body = data + kHeaderSize;
  if (Crc32(body, payload) != Read32(data + 16)) return false;
  const uint64_t following = Read32(data + 20);
  const uint64_t preceding = Read32(data + 24);
  const uint64_t records_bytes = (following + preceding) * 8;
  if (records_bytes > payload || (payload - records_bytes) % 2 != 0) return false;
  const size_t entry_count = static_cast<size_t>((payload - records_bytes) / 2);
  const uint8_t* entries = body + records_bytes;
  for (size_t i = 0; i < entry_count; ++i)
    if (!IsGbkCode(Read16(entries + 2 * i))) return false;
  for (uint64_t i = 0; i < following + preceding; ++i) {
    const uint8_t* r = body + 8 * i;
    const bool table_start = i == 0 || i == following;
    if (!IsGbkCode(Read16(r))) return false;
    if (!table_start && Read16(r) <= Read16(r - 8)) return false;
    if (uint64_t{Read32(r + 4)} + Read16(r + 2) > entry_count) return false;
  }
  m_data.assign(body, body + payload);
  m_records[0] = static_cast<size_t>(following);
  m_records[1] = static_cast<size_t>(preceding);
  m_entries = static_cast<size_t>(records_bytes);
  m_loaded = true;
  return true;
}

const uint8_t* BaseTable::Find(uint16_t code, Direction direction, size_t& count) const {
  count = 0;
  if (!m_loaded) return nullptr;
  const size_t first = direction == kFollowing ? 0 : m_records[0];
  const size_t records = m_records[direction];
  auto record = [&](size_t i) { return &m_data[(first + i) * 8]; };
  const size_t at = *std::lower_bound(scv::IndexIterator(0), scv::IndexIterator(records), code,
                                      [&](size_t i, uint16_t c) { return Read16(record(i)) < c; });
  if (at == records || Read16(record(at)) != code) return nullptr;
  count = Read16(record(at) + 2);
  return m_data.data() + m_entries + 2 * size_t{Read32(record(at) + 4)};
}

// ------------------------------------------------------------------------------- learned pairs

void LearnedPairs::Clear() {
  m_pairs.clear();
  next_stamp_ = 1;
}

bool LearnedPairs::Parse(const uint8_t* data, size_t size) {
  Clear();
  if (!data) size = 0;
  const bool magic = size >= kHeaderSize && std::memcmp(data, kLearnedMagic, 8) == 0;
  const uint32_t version = size >= kHeaderSize ? Read32(data + 8) : 0;
  // A damaged header still leaves the records where the writer put them: read them in the
  // layout the header names, or else in the current one.
  const bool old_layout = magic && version == 1;
  const size_t record_size = old_layout ? kVersion1RecordSize : kRecordSize;
  const size_t body = size >= kHeaderSize ? size - kHeaderSize : 0;
  const size_t records = body / record_size;
  bool intact = magic && (version == 1 || version == kVersion) && body % record_size == 0 &&
                Read32(data + 12) == records && records <= kMaxPairs &&
                Crc32(data + kHeaderSize, body) == Read32(data + 16);
  uint32_t latest = 0;
  uint32_t previous_key = 0;
  for (size_t i = 0; i < records; ++i) {
    const uint8_t* r = data + kHeaderSize + i * record_size;
    const uint16_t first = Read16(r);
    const uint16_t second = Read16(r + 2);
    const Use use{Read32(r + 4), Read32(r + 8)};
    const bool sound = (old_layout || Crc32(r, 12) == Read32(r + 12)) && IsGbkCode(first) &&
                       IsGbkCode(second) && use.count != 0;
    const uint32_t key = uint32_t{first} << 16 | second;
    // The writer puts the pairs in ascending order, each once.
    if (i > 0 && key <= previous_key) intact = false;
    previous_key = key;
    if (!sound || m_pairs.size() == kMaxPairs || !m_pairs.emplace(key, use).second) {
      intact = false;
      continue;
    }
    latest = std::max(latest, use.stamp);
  }
  // The largest stamp makes Add renumber before the next use.
  next_stamp_ = latest == 0xFFFFFFFFu ? latest : latest + 1;
  return intact;
}

std::vector<uint8_t> LearnedPairs::Serialize() const {
  std::vector<uint8_t> records;
  records.reserve(m_pairs.size() * kRecordSize);
  for (const auto& [key, use] : m_pairs) {
    const size_t at = records.size();
    Put16(records, key >> 16);
    Put16(records, key & 0xFFFF);
    Put32(records, use.count);
    Put32(records, use.stamp);
    Put32(records, Crc32(records.data() + at, 12));
  }
  std::vector<uint8_t> out(kLearnedMagic, kLearnedMagic + 8);
  Put32(out, kVersion);
  Put32(out, static_cast<uint32_t>(m_pairs.size()));
  Put32(out, Crc32(records.data(), records.size()));
  Put32(out, 0);
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

void LearnedPairs::Add(uint16_t first, uint16_t second) {
  Count(uint32_t{first} << 16 | second, 1);
}

void LearnedPairs::Count(uint32_t key, uint32_t uses) {
  auto it = m_pairs.find(key);
  if (it == m_pairs.end() && m_pairs.size() >= kMaxPairs) {
    auto weakest =
        std::min_element(m_pairs.begin(), m_pairs.end(), [](const auto& a, const auto& b) {
          return a.second.count != b.second.count ? a.second.count < b.second.count
                                                  : a.second.stamp < b.second.stamp;
        });
    m_pairs.erase(weakest);
  }
  Use& use = m_pairs[key];
  use.count = use.count > 0xFFFFFFFFu - uses ? 0xFFFFFFFFu : use.count + uses;
  if (next_stamp_ == 0xFFFFFFFFu) {
    // Renumber the stamps in their order so recency keeps working after four billion uses.
    std::vector<Use*> order;
    for (auto& entry : m_pairs) order.push_back(&entry.second);
    std::sort(order.begin(), order.end(), [](Use* a, Use* b) { return a->stamp < b->stamp; });
    next_stamp_ = 1;
    for (Use* u : order) u->stamp = next_stamp_++;
  }
  use.stamp = next_stamp_++;
}

void LearnedPairs::MergeOnto(const LearnedPairs& older) {
  std::vector<std::pair<uint32_t, Use>> mine(m_pairs.begin(), m_pairs.end());
  std::sort(mine.begin(), mine.end(),
            [](const auto& a, const auto& b) { return a.second.stamp < b.second.stamp; });
  m_pairs = older.m_pairs;
  next_stamp_ = older.next_stamp_;
  for (const auto& [key, use] : mine) Count(key, use.count);
}

std::vector<uint16_t> LearnedPairs::Partners(uint16_t code, Direction direction) const {
  std::vector<std::pair<Use, uint16_t>> found;
  if (direction == kFollowing) {
    for (auto it = m_pairs.lower_bound(uint32_t{code} << 16);
         it != m_pairs.end() && (it->first >> 16) == code; ++it)
      found.emplace_back(it->second, static_cast<uint16_t>(it->first & 0xFFFF));
  } else {
    for (const auto& [key, use] : m_pairs)
      if ((key & 0xFFFF) == code) found.emplace_back(use, static_cast<uint16_t>(key >> 16));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first.count != b.first.count ? a.first.count > b.first.count
                                          : a.first.stamp > b.first.stamp;
  });
  std::vector<uint16_t> partners;
  for (const auto& f : found) partners.push_back(f.second);
  return partners;
}

// ---------------------------------------------------------------------------------- dictionary

bool Dictionary::LoadBase(const std::string& path) {
  std::vector<uint8_t> data;
  if (ReadWholeFile(path, data) != ReadStatus::kOk) {
    m_base.Parse(nullptr, 0);
    return false;
  }
  return m_base.Parse(data.data(), data.size());
}

void Dictionary::OpenLearned(const std::string& path) {
  learned_path_ = path;
  m_dirty = false;
  learned_state_ = FileState::kOk;
  learned_kept_ = 0;
  file_held_ = !ReadLearned(m_learned);
  // A damaged file whose bytes are kept aside is rewritten with what could be trusted at once,
  // so the next start finds a sound file.
  if (!file_held_ && learned_state_ == FileState::kDamaged) {
    m_dirty = true;
    Save();
  }
}

bool Dictionary::ReadLearned(LearnedPairs& into) {
  into.Clear();
  const bool ok = ReadLearnedFile(
      learned_path_, LearnedPairs::kMaxFileBytes,
      [&into](const uint8_t* data, size_t size) { return into.Parse(data, size); }, learned_state_);
  learned_kept_ = into.size();
  return ok;
}

int Dictionary::GetWords(uint16_t code, char* out, int capacity, int direction) const {
  if (!out || capacity <= 0) return -1;
  out[0] = 0;
  if (!IsGbkCode(code) || (direction != kFollowing && direction != kPreceding)) return -1;
  const Direction d = static_cast<Direction>(direction);
  const size_t room = static_cast<size_t>(capacity - 1) / 2;
  size_t written = 0;
  std::vector<uint16_t> learned = m_learned.Partners(code, d);
  auto put = [&](uint16_t partner) {
    out[2 * written] = static_cast<char>(partner >> 8);
    out[2 * written + 1] = static_cast<char>(partner & 0xFF);
    ++written;
  };
  for (uint16_t partner : learned) {
    if (written == room) break;
    put(partner);
  }
  size_t count = 0;
  const uint8_t* base = m_base.Find(code, d, count);
  for (size_t i = 0; i < count && written < room; ++i) {
    const uint16_t partner = Read16(base + 2 * i);
    if (std::find(learned.begin(), learned.end(), partner) == learned.end()) put(partner);
  }
  out[2 * written] = 0;
  return written ? static_cast<int>(written) : -1;
}

bool Dictionary::Adjust(uint16_t first, uint16_t second, int direction) {
  if (!IsGbkCode(first) || !IsGbkCode(second)) return false;
  if (direction == kFollowing)
    m_learned.Add(first, second);
  else if (direction == kPreceding)
    m_learned.Add(second, first);
  else
    return false;
  m_dirty = true;
  return Save();
}

bool Dictionary::Flush() {
  return !m_dirty || Save();
}

bool Dictionary::Save() {
  if (learned_path_.empty()) return false;
  if (file_held_) {
    // The file could not be read before: only once it can, what was learned here joins it.
    LearnedPairs on_disk;
    if (!ReadLearned(on_disk)) return false;
    file_held_ = false;
    m_learned.MergeOnto(on_disk);
  }
  const std::vector<uint8_t> data = m_learned.Serialize();
  if (!ReplaceFileContents(learned_path_, data.data(), data.size())) return false;
  m_dirty = false;
  return true;
}

}  // namespace scv::assoc
