#include "pinyin_table.h"

#include <algorithm>
#include <cstring>

#include "data_file.h"
#include "scv_index_range.h"

namespace scv {

namespace {

// "无" (none) in GBK.
constexpr char kNone[] = "\xCE\xDE";

uint32_t Read32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void WriteNone(char* out, int max_len) {
  // The copy takes three bytes with the terminator, which fits because out holds max_len + 1.
  if (max_len >= 2)
    std::memcpy(out, kNone, sizeof kNone);
  else
    out[0] = 0;
}

}  // namespace

void PinYinTable::Unload() {
  m_records.clear();
  m_pool.clear();
  m_count = 0;
  m_loaded = false;
}

bool PinYinTable::Load(const std::string& path) {
  Unload();
  std::vector<uint8_t> data;
  if (ReadWholeFile(path, data) != ReadStatus::kOk) return false;
  return LoadFromBytes(data.data(), data.size());
}

bool PinYinTable::LoadFromBytes(const uint8_t* data, size_t size) {
  Unload();
  if (size < 2) return false;
  const size_t count = data[0] | (data[1] << 8);
  const size_t records_end = 2 + kRecordSize * count;
  if (size < records_end + 4) return false;
  const uint64_t pool_size = Read32(data + records_end);
  const size_t pool_begin = records_end + 4;
  if (pool_size > size - pool_begin) return false;
  uint16_t previous = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* r = data + 2 + kRecordSize * i;
    const uint16_t code = static_cast<uint16_t>(r[0] | (r[1] << 8));
    if (i > 0 && code < previous) return false;
    previous = code;
    if (uint64_t{Read32(r + 2)} + r[6] > pool_size) return false;
  }
  m_records.assign(data + 2, data + records_end);
  m_pool.assign(data + pool_begin, data + pool_begin + pool_size);
  m_count = count;
  m_loaded = true;
  return true;
}

int PinYinTable::Lookup(uint32_t character, char* out, int max_len) const {
  if (!out || max_len < 0) return -1;
  if (!m_loaded) {
    WriteNone(out, max_len);
    return -1;
  }
  const uint16_t key = static_cast<uint16_t>(((character & 0xFF) << 8) | ((character >> 8) & 0xFF));
  out[0] = 0;
  // The codes are sorted (checked at load): the first record of the character, if any.
  const size_t first = *std::lower_bound(IndexIterator(0), IndexIterator(m_count), key,
                                         [this](size_t i, uint16_t k) { return CodeAt(i) < k; });
  if (first == m_count || CodeAt(first) != key) {
    WriteNone(out, max_len);
    return 0;
  }
  size_t written = 0;
  const size_t limit = static_cast<size_t>(max_len);
  for (size_t i = first; i < m_count && CodeAt(i) == key; ++i) {
    const uint8_t* r = &m_records[i * kRecordSize];
    const size_t length = r[6];
    if (written + length > limit) break;
    if (length) std::memcpy(out + written, m_pool.data() + Read32(r + 2), length);
    out[written + length] = ' ';
    written += length + 1;
  }
  if (written == 0) return -1;
  out[written - 1] = 0;
  if (written - 1 == 0) {
    WriteNone(out, max_len);
    return 0;
  }
  return static_cast<int>(written - 1);
}

}  // namespace scv
