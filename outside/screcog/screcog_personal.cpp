/*
 * Holds the user's own handwriting samples in memory and converts them to and from the bytes of
 * their file. Add reduces new writing to whole coordinates and a limited number of points before
 * storing it, so what is in memory already has the form that Serialize writes. The vector runs
 * from oldest to newest; Add relies on that order when it drops samples, and the file preserves
 * it. Parse applies the same limits as Add and fills the store only when the whole file has
 * passed. Load and Save put file access around these two.
 */
#include "screcog_personal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "data_file.h"
#include "screcog_bytes.h"

namespace screcog {

namespace {

// Eight characters without a closing zero, so it has to be copied and compared by length, not as a
// string.
constexpr char kMagic[8] = {'S', 'C', 'V', 'P', 'E', 'R', 'S', 'N'};

// Clamps before rounding, so the result fits 16 bits: 40000 becomes 32767.
int16_t ToCoordinate(float v) {
  return static_cast<int16_t>(std::lround(std::max(-32768.0f, std::min(32767.0f, v))));
}

// The writing as it will be kept: coordinates on whole units, repeated points dropped, and
// thinned evenly (each stroke keeping its ends) when it has more than kMaxPoints points.
Ink Compact(const Ink& ink) {
  Ink out;
  size_t total = 0;
  for (const Stroke& stroke : ink) {
    Stroke kept;
    for (const Point& p : stroke) {
      // Points are compared after rounding, so 10.2 and 10.4 count as a repeat. A stroke that
      // shrinks to one point is kept as a dot.
      const Point q{static_cast<float>(ToCoordinate(p.x)), static_cast<float>(ToCoordinate(p.y))};
      if (kept.empty() || q.x != kept.back().x || q.y != kept.back().y) kept.push_back(q);
    }
    if (kept.empty()) continue;
    total += kept.size();
    out.push_back(std::move(kept));
  }
  // Writing of too many strokes is refused as it is.
  if (total <= PersonalStore::kMaxPoints || out.size() > PersonalStore::kMaxStrokes) return out;
  // Two points per stroke are set aside for the ends, which are kept whatever the step. With at
  // most 64 strokes that is 128, so the divisor below stays well above zero.
  const size_t ends = 2 * out.size();
  // Rounded up to stay within the limit. For 5000 points in 4 strokes, 992 places remain, the step
  // is 6, and 834 points plus at most 8 ends are kept.
  const size_t step =
      (total + (PersonalStore::kMaxPoints - ends) - 1) / (PersonalStore::kMaxPoints - ends);
  // Counts on across strokes instead of starting again at each one; otherwise every stroke would
  // round up separately and the total could pass the limit.
  size_t index = 0;
  for (Stroke& stroke : out) {
    Stroke thin;
    for (size_t j = 0; j < stroke.size(); ++j, ++index)
      if (j == 0 || j + 1 == stroke.size() || index % step == 0) thin.push_back(stroke[j]);
    stroke = std::move(thin);
  }
  return out;
}

}  // namespace

// Checks byte ranges only, not whether a character is assigned: 0x8140 passes, while 0x817F and
// anything with a lead byte below 0x81 fail. Add and Parse share it, so what was added can be read
// back.
bool IsGbkDoubleByte(uint16_t code) {
  const unsigned lead = code >> 8, trail = code & 0xFF;
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

bool PersonalStore::Add(uint16_t gbk, const Ink& ink) {
  if (!IsGbkDoubleByte(gbk)) return false;
  // Writing is reduced and checked before any old sample is removed, so a refusal leaves the store
  // unchanged.
  Ink kept = Compact(ink);
  if (kept.empty() || kept.size() > kMaxStrokes) return false;
  const size_t same = static_cast<size_t>(std::count_if(
      samples_.begin(), samples_.end(), [gbk](const PersonalSample& s) { return s.gbk == gbk; }));
  if (same >= kMaxPerCharacter) {
    // The first match is the oldest, given the order of the vector. Removing it also frees a place
    // in the whole store, which is why the overall limit is only looked at otherwise.
    samples_.erase(std::find_if(samples_.begin(), samples_.end(),
                                [gbk](const PersonalSample& s) { return s.gbk == gbk; }));
  } else if (samples_.size() >= kMaxSamples) {
    samples_.erase(samples_.begin());
  }
  samples_.push_back({gbk, std::move(kept)});
  return true;
}

std::vector<uint8_t> PersonalStore::Serialize() const {
  ByteWriter body;
  for (const PersonalSample& s : samples_) {
    body.U16(s.gbk);
    body.U16(static_cast<uint16_t>(s.ink.size()));
    for (const Stroke& stroke : s.ink) {
      body.U16(static_cast<uint16_t>(stroke.size()));
      for (const Point& p : stroke) {
        // A negative coordinate goes out as its two's complement, -1 as 0xFFFF; Parse casts it
        // back through int16_t.
        body.U16(static_cast<uint16_t>(ToCoordinate(p.x)));
        body.U16(static_cast<uint16_t>(ToCoordinate(p.y)));
      }
    }
  }
  ByteWriter out;
  out.bytes.assign(kMagic, kMagic + 8);
  out.U32(kVersion);
  out.U32(static_cast<uint32_t>(samples_.size()));
  out.U32(Crc32(body.bytes.data(), body.bytes.size()));
  out.U32(0);
  out.bytes.insert(out.bytes.end(), body.bytes.begin(), body.bytes.end());
  return out.bytes;
}

bool PersonalStore::Parse(const uint8_t* data, size_t size) {
  // Cleared before the first check, so that every false return leaves an empty store.
  samples_.clear();
  if (!data || size < kHeaderSize || size > kMaxFileBytes || std::memcmp(data, kMagic, 8) != 0)
    return false;
  ByteReader head(data + 8, kHeaderSize - 8);
  // The three are initialised from left to right, matching the order in which Serialize writes
  // them.
  const uint32_t version = head.U32(), count = head.U32(), crc = head.U32();
  if (version != kVersion || count > kMaxSamples ||
      Crc32(data + kHeaderSize, size - kHeaderSize) != crc)
    return false;
  std::vector<PersonalSample> samples;
  ByteReader in(data + kHeaderSize, size - kHeaderSize);
  for (uint32_t i = 0; i < count; ++i) {
    if (!in.Has(4)) return false;
    PersonalSample s;
    s.gbk = in.U16();
    const uint16_t strokes = in.U16();
    if (!IsGbkDoubleByte(s.gbk) || strokes == 0 || strokes > kMaxStrokes) return false;
    // Counts the samples of this character read so far, so a sixth one fails the whole file,
    // keeping the limit that Add keeps.
    if (std::count_if(samples.begin(), samples.end(), [&s](const PersonalSample& o) {
          return o.gbk == s.gbk;
        }) >= static_cast<std::ptrdiff_t>(kMaxPerCharacter))
      return false;
    size_t total = 0;
    for (uint16_t k = 0; k < strokes; ++k) {
      if (!in.Has(2)) return false;
      const uint16_t n = in.U16();
      // The point limit applies to the sample as a whole, not to each stroke.
      total += n;
      // The bytes must be there before the stroke is allocated and read, as the loop below does
      // not check again.
      if (n == 0 || total > kMaxPoints || !in.Has(4ull * n)) return false;
      Stroke stroke(n);
      for (Point& p : stroke) {
        const int16_t x = static_cast<int16_t>(in.U16());
        p = {static_cast<float>(x), static_cast<float>(static_cast<int16_t>(in.U16()))};
      }
      s.ink.push_back(std::move(stroke));
    }
    samples.push_back(std::move(s));
  }
  if (!in.AtEnd()) return false;
  samples_ = std::move(samples);
  return true;
}

bool PersonalStore::Load(const std::string& path) {
  samples_.clear();
  std::vector<uint8_t> bytes;
  switch (scv::ReadWholeFile(path, bytes, kMaxFileBytes)) {
    case scv::ReadStatus::kOk:
      return Parse(bytes.data(), bytes.size());
    case scv::ReadStatus::kMissing:
      // No file is the normal state before anything was taught, so it counts as success with an
      // empty store.
      return true;
    default:
      return false;
  }
}

bool PersonalStore::Save(const std::string& path) const {
  const std::vector<uint8_t> bytes = Serialize();
  return scv::ReplaceFileContents(path, bytes.data(), bytes.size());
}

}  // namespace screcog
