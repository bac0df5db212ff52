// The association dictionary behind AssocDict32: for a character, the characters that commonly
// follow or precede it, best first. Base lists come from "assocdict.dat" (built from word
// frequencies); pairs the user writes are learned, ranked ahead of the base lists and kept in a
// per-user file. Portable; the DLL only finds the two files and forwards the exports.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data_file.h"

namespace scv::assoc {

using scv::FileState;

inline constexpr char kBaseFileName[] = "assocdict.dat";
inline constexpr char kLearnedFileName[] = "assoclearn.dat";

// A GBK double-byte character code (lead byte * 256 + trail byte).
bool IsGbkCode(uint32_t code);
// The code of the character carried as in memory: lead byte in bits 0..7, trail in bits 8..15.
inline uint16_t CodeFromArgument(uint32_t argument) {
  return static_cast<uint16_t>(((argument & 0xFF) << 8) | ((argument >> 8) & 0xFF));
}
uint32_t Crc32(const uint8_t* data, size_t size);

enum Direction { kFollowing = 0, kPreceding = 1 };

// "assocdict.dat": a 32-byte header (magic "SCVASSOC", version, payload size, CRC-32 of the
// payload, record counts of the following and the preceding table), then the records of both
// tables (code, entry count, first entry; 8 bytes each, sorted by code) and the entries (codes).
class BaseTable {
 public:
  static constexpr uint32_t kVersion = 1;
  static constexpr size_t kHeaderSize = 32;
  // Takes the file only when header, checksum and every record check out.
  bool Parse(const uint8_t* data, size_t size);
  bool loaded() const { return m_loaded; }
  // The partners of `code` in `direction`, best first; `count` 0 when there are none.
  const uint8_t* Find(uint16_t code, Direction direction, size_t& count) const;

 private:
  std::vector<uint8_t> m_data;
  size_t m_records[2] = {0, 0};  // record counts per direction
  size_t m_entries = 0;          // offset of the entry array in m_data
  bool m_loaded = false;
};

// Pairs the user produced: "second was written right after first", with how often and when.
// "assoclearn.dat": a 24-byte header (magic "SCVLEARN", version, pair count, CRC-32 of the records,
// reserved), then one record per pair: first and second code, count, stamp and the CRC-32 of
// those 12 bytes, so that each pair can be trusted on its own. Version 1 files (12-byte records
// without their own checksum) are still read.
class LearnedPairs {
 public:
  static constexpr uint32_t kVersion = 2;
  static constexpr size_t kHeaderSize = 24;
  static constexpr size_t kRecordSize = 16;
  static constexpr size_t kVersion1RecordSize = 12;
  static constexpr size_t kMaxPairs = 8192;
  static constexpr size_t kMaxFileBytes = kHeaderSize + kMaxPairs * kRecordSize;

  struct Use {
    uint32_t count = 0;
    uint32_t stamp = 0;  // order of the last use; larger is more recent
  };

  // True when the file is intact (magic, version, size, checksums, valid codes, no pair twice).
  // Otherwise the pairs are what can be trusted in it: every record whose own checksum holds and
  // whose codes are valid (in a version 1 file, whose codes and count are valid), the first of a
  // pair found twice, at most kMaxPairs.
  bool Parse(const uint8_t* data, size_t size);
  std::vector<uint8_t> Serialize() const;

  // Counts one use of the pair; at the limit the least and longest unused pair makes room.
  void Add(uint16_t first, uint16_t second);
  // Puts the uses counted here on top of `older` (the file as it is now): counts add up, and
  // the pairs used here become the most recent ones, in their order.
  void MergeOnto(const LearnedPairs& older);
  // The partners of `code` in `direction`, most used first, then most recent first.
  std::vector<uint16_t> Partners(uint16_t code, Direction direction) const;
  size_t size() const { return m_pairs.size(); }
  void Clear();

 private:
  void Count(uint32_t key, uint32_t uses);
  std::map<uint32_t, Use> m_pairs;  // key: first << 16 | second
  uint32_t next_stamp_ = 1;
};

class Dictionary {
 public:
  // Loads the base data; false when it is missing or damaged (learned pairs still work).
  bool LoadBase(const std::string& path);
  bool LoadBaseFromBytes(const uint8_t* data, size_t size) { return m_base.Parse(data, size); }
  // Remembers where learned pairs are kept and reads them. A missing file gives none. A damaged
  // file gives the pairs that can be trusted: its bytes are kept beside it (".bad") and it is
  // rewritten with those pairs at once. A file that exists but cannot be read (or a damaged one
  // whose copy could not be written) is not replaced: what is learned meanwhile is merged with
  // it at the first save after it can be read again.
  void OpenLearned(const std::string& path);

  // GetThinkWord: writes at most (capacity - 1) / 2 characters and a NUL into `out` and returns
  // their number, or -1 (with an empty text where it fits) when there are none, the code is not
  // a double-byte character or the direction is unknown.
  int GetWords(uint16_t code, char* out, int capacity, int direction) const;
  // AdjustThinkWord: direction 0 means `second` was written right after `first`, 1 that `second`
  // was put right before `first`. Codes that are not double-byte characters (the main program
  // passes 0 when there is no previous character) teach nothing. The learned file is rewritten
  // at once; returns false when nothing was learned or the file could not be written.
  bool Adjust(uint16_t first, uint16_t second, int direction);
  // Writes the learned pairs if an earlier write failed.
  bool Flush();

  const LearnedPairs& learned() const { return m_learned; }
  bool base_loaded() const { return m_base.loaded(); }
  // What OpenLearned found, and how many pairs of a damaged file were kept.
  FileState learned_state() const { return learned_state_; }
  size_t learned_kept() const { return learned_kept_; }
  const std::string& learned_path() const { return learned_path_; }

 private:
  bool Save();
  bool ReadLearned(LearnedPairs& into);

  BaseTable m_base;
  LearnedPairs m_learned;
  std::string learned_path_;
  bool m_dirty = false;
  bool file_held_ = false;  // the file on disk could not be read: never replace it unread
  FileState learned_state_ = FileState::kOk;
  size_t learned_kept_ = 0;
};

}  // namespace scv::assoc
