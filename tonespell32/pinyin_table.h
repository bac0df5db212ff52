// The pinyin readings table of ToneSpell32: "pinyin.dat" held in memory and the lookup behind
// GetPinYin. Portable, so the lookup rules and the file checks are tested natively.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scv {

class PinYinTable {
 public:
  static constexpr const char* kFileName = "pinyin.dat";
  static constexpr size_t kRecordSize = 7;

  PinYinTable() = default;
  PinYinTable(const PinYinTable&) = delete;
  PinYinTable& operator=(const PinYinTable&) = delete;
  virtual ~PinYinTable() = default;

  // Reads the file whole (exclusively) and takes it when it is consistent; otherwise the table is
  // left unloaded. Running it again replaces what was loaded.
  bool Load(const std::string& path);
  // The same from bytes. A file is rejected when it is shorter than its counts say, when a
  // reading lies outside the text pool or when the records are not sorted by code, so that no
  // lookup can ever read outside the pool. Bytes after the pool are ignored.
  bool LoadFromBytes(const uint8_t* data, size_t size);
  void Unload();

  bool loaded() const { return m_loaded; }
  size_t record_count() const { return m_count; }

  // GetPinYin on this table. `character` carries the GBK bytes as they lie in memory (lead byte
  // in bits 0-7, trail byte in bits 8-15). `out` must hold max_len + 1 bytes. Returns the text's
  // length, 0 for "none" (out = "无") and -1 when the table is unloaded (out = "无") or the first
  // reading alone is longer than max_len (out empty). "无" is written only where it fits
  // (max_len >= 2); a smaller buffer gets the empty text; a negative max_len or no buffer gets
  // nothing.
  int Lookup(uint32_t character, char* out, int max_len) const;

 private:
  uint16_t CodeAt(size_t i) const {
    return static_cast<uint16_t>(m_records[i * kRecordSize] |
                                 (m_records[i * kRecordSize + 1] << 8));
  }

  std::vector<uint8_t> m_records;
  std::vector<uint8_t> m_pool;
  size_t m_count = 0;
  bool m_loaded = false;
};

}  // namespace scv
