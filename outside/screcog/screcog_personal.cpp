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
  Ink kept = Compact(ink);
  if (kept.empty() || kept.size() > kMaxStrokes) return false;
  const size_t same = static_cast<size_t>(std::count_if(
      m_samples.begin(), m_samples.end(), [gbk](const PersonalSample& s) { return s.gbk == gbk; }));
  if (same >= kMaxPerCharacter) {
    m_samples.erase(std::find_if(m_samples.begin(), m_samples.end(),
                                 [gbk](const PersonalSample& s) { return s.gbk == gbk; }));
  } else if (m_samples.size() >= kMaxSamples) {
    m_samples.erase(m_samples.begin());
  }
  m_samples.push_back({gbk, std::move(kept)});
  return true;
}

std::vector<uint8_t> PersonalStore::Serialize() const {
  ByteWriter body;
  for (const PersonalSample& s : m_samples) {
    ByteWriter one;
    one.U16(s.gbk);
    one.U16(static_cast<uint16_t>(s.ink.size()));
    for (const Stroke& stroke : s.ink) {
      one.U16(static_cast<uint16_t>(stroke.size()));
      for (const Point& p : stroke) {
        one.U16(static_cast<uint16_t>(ToCoordinate(p.x)));
        one.U16(static_cast<uint16_t>(ToCoordinate(p.y)));
      }
    }
    body.U32(static_cast<uint32_t>(one.bytes.size()));
    body.U32(Crc32(one.bytes.data(), one.bytes.size()));
    body.bytes.insert(body.bytes.end(), one.bytes.begin(), one.bytes.end());
  }
  ByteWriter out;
  out.bytes.assign(kMagic, kMagic + 8);
  out.U32(kVersion);
  out.U32(static_cast<uint32_t>(m_samples.size()));
  out.U32(Crc32(body.bytes.data(), body.bytes.size()));
  out.U32(0);
  out.bytes.insert(out.bytes.end(), body.bytes.begin(), body.bytes.end());
  return out.bytes;
}

namespace {

// One sample's code, strokes and points; false (with `in` somewhere inside) when they break the
// format or the limits.
bool ReadSample(ByteReader& in, PersonalSample& s) {
  if (!in.Has(4)) return false;
  s.gbk = in.U16();
  const uint16_t strokes = in.U16();
  if (!IsGbkDoubleByte(s.gbk) || strokes == 0 || strokes > PersonalStore::kMaxStrokes) return false;
  size_t total = 0;
  for (uint16_t k = 0; k < strokes; ++k) {
    if (!in.Has(2)) return false;
    const uint16_t n = in.U16();
    total += n;
    if (n == 0 || total > PersonalStore::kMaxPoints || !in.Has(4ull * n)) return false;
    Stroke stroke(n);
    for (Point& p : stroke) {
      const int16_t x = static_cast<int16_t>(in.U16());
      p = {static_cast<float>(x), static_cast<float>(static_cast<int16_t>(in.U16()))};
    }
    s.ink.push_back(std::move(stroke));
  }
  return true;
}

uint32_t Read32At(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The sample framed at `data` (length, checksum, bytes), when the frame and the sample hold.
bool FramedSample(const uint8_t* data, size_t room, PersonalSample& s, size_t& framed) {
  if (room < 8) return false;
  const uint32_t length = Read32At(data);
  if (length < 4 || length > PersonalStore::kMaxSampleBytes || length > room - 8) return false;
  if (Crc32(data + 8, length) != Read32At(data + 4)) return false;
  ByteReader in(data + 8, length);
  s = PersonalSample();
  if (!ReadSample(in, s) || !in.AtEnd()) return false;
  framed = 8 + length;
  return true;
}

}  // namespace

bool PersonalStore::Parse(const uint8_t* data, size_t size) {
  m_samples.clear();
  if (!data || size > kMaxFileBytes) return false;
  const bool magic = size >= kHeaderSize && std::memcmp(data, kMagic, 8) == 0;
  uint32_t version = 0, count = 0, crc = 0;
  if (size >= kHeaderSize) {
    ByteReader head(data + 8, kHeaderSize - 8);
    version = head.U32();
    count = head.U32();
    crc = head.U32();
  }
  const uint8_t* body = data + (size >= kHeaderSize ? kHeaderSize : size);
  const size_t body_size = size >= kHeaderSize ? size - kHeaderSize : 0;
  bool intact = magic && (version == 1 || version == kVersion) && count <= kMaxSamples &&
                Crc32(body, body_size) == crc;
  auto keep = [&](PersonalSample&& s) {
    const size_t same = static_cast<size_t>(
        std::count_if(m_samples.begin(), m_samples.end(),
                      [&s](const PersonalSample& o) { return o.gbk == s.gbk; }));
    if (same >= kMaxPerCharacter || m_samples.size() >= kMaxSamples) {
      intact = false;
      return;
    }
    m_samples.push_back(std::move(s));
  };
  if (magic && version == 1) {
    // No frames: the samples read in order up to the first that does not hold.
    ByteReader in(body, body_size);
    for (uint32_t i = 0; i < count; ++i) {
      PersonalSample s;
      if (!ReadSample(in, s)) {
        intact = false;
        break;
      }
      keep(std::move(s));
    }
    if (!in.AtEnd()) intact = false;
  } else {
    // A frame that does not hold is passed over to the next place where one does; the search
    // is bounded, so that a hostile file costs at most a few times its own size.
    size_t pos = 0;
    uint64_t searched = 0;
    const uint64_t search_budget = 64ull * kMaxFileBytes;
    while (pos < body_size) {
      PersonalSample s;
      size_t framed = 0;
      if (FramedSample(body + pos, body_size - pos, s, framed)) {
        keep(std::move(s));
        pos += framed;
        continue;
      }
      intact = false;
      searched +=
          body_size - pos < 8 ? 8 : std::min<uint64_t>(Read32At(body + pos), kMaxSampleBytes);
      if (searched > search_budget) break;
      ++pos;
    }
  }
  if (m_samples.size() != count) intact = false;
  return intact;
}

bool PersonalStore::Read(const std::string& path, PersonalStore& into) {
  into.m_samples.clear();
  const bool ok = scv::ReadLearnedFile(
      path, kMaxFileBytes,
      [&into](const uint8_t* data, size_t size) { return into.Parse(data, size); }, m_state);
  m_kept = into.m_samples.size();
  return ok;
}

bool PersonalStore::Load(const std::string& path) {
  m_state = scv::FileState::kOk;
  m_kept = 0;
  m_held = !Read(path, *this);
  // A damaged file whose bytes are kept aside is rewritten with what could be trusted at once,
  // so the next start finds a sound file.
  if (!m_held && m_state == scv::FileState::kDamaged) Save(path);
  return m_state == scv::FileState::kOk;
}

bool PersonalStore::Save(const std::string& path) {
  if (m_held) {
    // The file could not be read before: only once it can, the samples taught here join it.
    PersonalStore on_disk;
    if (!Read(path, on_disk)) return false;
    m_held = false;
    for (const PersonalSample& s : m_samples) on_disk.Add(s.gbk, s.ink);
    m_samples = std::move(on_disk.m_samples);
  }
  const std::vector<uint8_t> bytes = Serialize();
  return scv::ReplaceFileContents(path, bytes.data(), bytes.size());
}

namespace {

Ink Transformed(const Ink& ink, float rise, float width) {
  float minX = 1e30f, maxX = -1e30f;
  for (const Stroke& s : ink)
    for (const Point& p : s) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
  const float cx = (minX + maxX) / 2;
  Ink out = ink;
  for (Stroke& s : out)
    for (Point& p : s) {
      const float dx = p.x - cx;
      p = {cx + width * dx, p.y - rise * dx};
    }
  return out;
}

}  // namespace

Ink WithoutStyle(const Ink& ink, const WritingStyle& style) {
  // x is scaled after the rise is taken out: the reverse of WithStyle.
  return Transformed(Transformed(ink, -style.rise, 1), 0, 1 / style.width);
}

Ink WithStyle(const Ink& ink, const WritingStyle& style) {
  return Transformed(Transformed(ink, 0, style.width), style.rise, 1);
}

namespace {

// How near each sample comes to its own character when read without `style`: its class's
// distance among the engine's candidates (as far as the farthest of them when it is not among
// them).
std::vector<double> StyleDistances(const Engine& engine,
                                   const std::vector<const PersonalSample*>& samples,
                                   const WritingStyle& style) {
  std::vector<double> out;
  for (const PersonalSample* s : samples) {
    const std::vector<Candidate> ranked =
        engine.Rank(WithoutStyle(s->ink, style), kRangeHanzi | kRangeDigits | kRangeLetters, true,
                    kStyleCandidates);
    float d = ranked.empty() ? 1 : ranked.back().distance;
    for (const Candidate& c : ranked)
      if (c.gbk == s->gbk) d = std::min(d, c.distance);
    out.push_back(std::max(1e-3f, d));
  }
  return out;
}

// The mean of ln(distance with the style / distance as written): each sample counts alike,
// however far the engine finds it.
double StyleCost(const Engine& engine, const std::vector<const PersonalSample*>& samples,
                 const WritingStyle& style, const std::vector<double>& plain) {
  const std::vector<double> d = StyleDistances(engine, samples, style);
  double sum = 0;
  for (size_t i = 0; i < d.size(); ++i) sum += std::log(d[i] / plain[i]);
  return sum / static_cast<double>(d.size());
}

}  // namespace

WritingStyle LearnStyle(const Engine& engine, const std::vector<PersonalSample>& samples) {
  std::vector<const PersonalSample*> newest;
  for (auto it = samples.rbegin(); it != samples.rend() && newest.size() < kStyleSamples; ++it)
    if (engine.ClassIndex(it->gbk) >= 0 && !it->ink.empty()) newest.push_back(&*it);
  WritingStyle best;
  if (newest.size() < kStyleMinSamples) return best;
  const std::vector<double> plain = StyleDistances(engine, newest, best);
  double bestCost = 0;
  // The rise first, then the width with it, each over a few steps either way.
  for (const float rise : kStyleRises) {
    if (rise == 0) continue;
    const double cost = StyleCost(engine, newest, {rise, 1}, plain);
    if (cost < bestCost) bestCost = cost, best.rise = rise;
  }
  const float rise = best.rise;
  for (const float width : kStyleWidths) {
    if (width == 1) continue;
    const double cost = StyleCost(engine, newest, {rise, width}, plain);
    if (cost < bestCost) bestCost = cost, best = {rise, width};
  }
  // A style that explains the samples only a little better than none may be chance.
  if (bestCost > -kStyleGain) return WritingStyle();
  return best;
}

PersonalHand LearnHand(const Engine& engine, const std::vector<PersonalSample>& samples) {
  PersonalHand hand;
  hand.style = LearnStyle(engine, samples);
  // Each sample read without the style, as the writing will be.
  std::vector<PersonalSample> placed = samples;
  for (PersonalSample& s : placed) s.ink = hand.Unstyled(s.ink);
  hand.prototypes = engine.PlacePersonal(placed);
  for (const PersonalSample& s : samples) hand.taught.push_back(s.gbk);
  std::sort(hand.taught.begin(), hand.taught.end());
  hand.taught.erase(std::unique(hand.taught.begin(), hand.taught.end()), hand.taught.end());
  return hand;
}

}  // namespace screcog
