// The personal sample file: characters the user taught in his own hand, kept between sessions and
// ranked by the engine as extra prototypes of their characters. Portable; the kernel DLL keeps the
// file in the user's data folder.
// Layout (little-endian): a 24-byte header (magic "SCVPERSN", format version, sample count, CRC-32
// of everything after the header, reserved), then each sample: its GBK code (lead byte << 8 |
// trail byte), its stroke count, and each stroke's point count and (x, y) int16 pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screcog_engine.h"

namespace screcog {

constexpr char kPersonalFileName[] = "scvlearn.dat";

class PersonalStore {
 public:
  static constexpr uint32_t kVersion = 1;
  static constexpr size_t kHeaderSize = 24;
  // A character keeps its newest samples; the file keeps the newest overall.
  static constexpr size_t kMaxPerCharacter = 5;
  static constexpr size_t kMaxSamples = 500;
  // Longer writing is thinned to this many points (features do not depend on point density).
  static constexpr size_t kMaxPoints = 1000;
  static constexpr size_t kMaxStrokes = 64;
  // The largest file the limits allow.
  static constexpr size_t kMaxFileBytes =
      kHeaderSize + kMaxSamples * (4 + kMaxStrokes * 2 + kMaxPoints * 4);

  const std::vector<PersonalSample>& Samples() const { return samples_; }

  // Keeps `ink` as the newest sample of `gbk` (a GBK double-byte code), dropping the oldest
  // sample of that character, or the oldest of all, beyond the limits. False (nothing changed)
  // for a code that is not a double-byte GBK code or writing without points.
  bool Add(uint16_t gbk, const Ink& ink);

  std::vector<uint8_t> Serialize() const;
  // Replaces the samples with the file's; on a damaged or foreign file (wrong magic or version,
  // checksum mismatch, counts that do not add up or break the limits) the store is left empty and
  // false is returned.
  bool Parse(const uint8_t* data, size_t size);

  // Reads the file at `path`. A missing, unreadable or damaged file leaves the store empty (the
  // user loses the samples of a damaged file, never the kernel); false then, except when missing.
  bool Load(const std::string& path);
  // Writes the file through a temporary file and a replace: on failure the old file stays whole.
  bool Save(const std::string& path) const;

 private:
  std::vector<PersonalSample> samples_;  // oldest first
};

bool IsGbkDoubleByte(uint16_t code);

}  // namespace screcog
