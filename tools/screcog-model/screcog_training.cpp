#include "screcog_training.h"

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "screcog_model.h"
#include "screcog_utf8.h"

namespace screcog {

// Uses one converter, opened on the first call and kept for later ones. Only a two-byte result
// counts, so ASCII, which GBK holds in one byte, gives 0 just as an unmappable character does.
// U+4E2D becomes the bytes D6 D0, returned as 0xD6D0.
uint16_t GbkOf(uint32_t unicode) {
  static iconv_t cd = iconv_open("GBK", "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[4] = {static_cast<char>(unicode), static_cast<char>(unicode >> 8),
                static_cast<char>(unicode >> 16), static_cast<char>(unicode >> 24)};
  char out[8];
  char* ip = in;
  char* op = out;
  size_t il = 4, ol = sizeof out;
  // Puts the converter back in its initial state, so nothing left by an earlier failed conversion
  // affects this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || op - out != 2) return 0;
  return static_cast<uint16_t>(static_cast<uint8_t>(out[0]) << 8 | static_cast<uint8_t>(out[1]));
}

// Leads B0 to F7 are 72 rows of 94 trails, 6768 codes; without the five unused ones at the end of
// row D7, 6763 remain.
bool IsGb2312Hanzi(uint16_t gbk) {
  const int lead = gbk >> 8, trail = gbk & 0xFF;
  if (lead < 0xB0 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE) return false;
  return !(lead == 0xD7 && trail > 0xF9);  // the last row of level 1 is five short
}

namespace {

// Strict UTF-8: false on any malformed, overlong or surrogate sequence.
bool DecodeUtf8(const std::string& s, std::vector<uint32_t>* out) {
  out->clear();
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  for (size_t i = 0, n = s.size(); i < n;) {
    const unsigned lead = b[i];
    const size_t len = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 0;
    if (len == 0 || i + len > n) return false;
    // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E4 B8
    // AD starts with 4, takes in 0x38 and 0x2D, and ends at 0x4E2D.
    uint32_t cp = len == 1 ? lead : lead & (0x7Fu >> len);
    for (size_t k = 1; k < len; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return false;
      cp = cp << 6 | (b[i + k] & 0x3Fu);
    }
    // The smallest code point that needs each length. C0 80 would decode to 0, below the 0x80 for
    // two bytes, and is refused as overlong.
    static const uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out->push_back(cp);
    i += len;
  }
  return true;
}

bool DecodeUtf8One(const std::string& s, uint32_t* cp) {
  std::vector<uint32_t> cps;
  if (!DecodeUtf8(s, &cps) || cps.size() != 1) return false;
  *cp = cps[0];
  return true;
}

bool IsIdeograph(uint32_t cp) {
  return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
         (cp >= 0xF900 && cp <= 0xFAFF);
}

}  // namespace

namespace {

// A missing file makes the parser throw just as broken JSON does. The handler then drops the
// strokes read so far, so a half-read character is reported as a failure.
bool ReadTemplateFile(const std::filesystem::path& path, uint32_t cp, Template* t) {
  const uint16_t gbk = GbkOf(cp);
  if (!gbk) return false;
  t->unicode = cp;
  t->gbk = gbk;
  t->kind = IsGb2312Hanzi(gbk) ? kCommonHanzi : kRareHanzi;
  t->strokes.clear();
  try {
    std::ifstream in(path);
    const nlohmann::json j = nlohmann::json::parse(in);
    for (const auto& median : j.at("medians")) {
      Stroke s;
      // Subtracting from 900 flips the axis: y 900 becomes 0 and y -124 becomes 1024.
      for (const auto& p : median) {
        // The data's box is 1024 units with y upwards.
        s.push_back({p.at(0).get<float>(), 900.0f - p.at(1).get<float>()});
      }
      if (!s.empty()) t->strokes.push_back(std::move(s));
    }
  } catch (const std::exception&) {
    t->strokes.clear();
  }
  return !t->strokes.empty();
}

}  // namespace

bool LoadHanziTemplate(const std::string& folder, uint32_t unicode, Template* out) {
  if (!IsIdeograph(unicode)) return false;
  return ReadTemplateFile(std::filesystem::path(folder) / (Utf8(unicode) + ".json"), unicode, out);
}

std::vector<Template> LoadHanziTemplates(const std::string& folder,
                                         std::vector<std::string>* skipped) {
  std::vector<Template> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::filesystem::path& path = entry.path();
    if (path.extension() != ".json") continue;
    uint32_t cp;
    // Files whose name is not one ideograph that GBK holds are passed over silently; *skipped
    // names only those that qualify by name but fail to read.
    if (!DecodeUtf8One(path.stem().string(), &cp) || !IsIdeograph(cp) || !GbkOf(cp)) continue;
    Template t;
    if (!ReadTemplateFile(path, cp, &t)) {
      if (skipped) skipped->push_back(path.filename().string());
      continue;
    }
    out.push_back(std::move(t));
  }
  std::sort(out.begin(), out.end(),
            [](const Template& a, const Template& b) { return a.unicode < b.unicode; });
  return out;
}

std::vector<Template> LoadHersheyTemplates(const std::string& jhfPath, std::string* error) {
  std::ifstream in(jhfPath, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + jhfPath;
    return {};
  }
  // Glyph records may wrap over several lines; the line breaks carry no meaning.
  std::string text, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line;
  }
  std::vector<Ink> glyphs;
  size_t pos = 0;
  // A record has an 8-character head, whose last three characters are the pair count, then that
  // many two-character pairs. A count that is not positive or runs past the text ends the reading.
  while (pos + 8 <= text.size()) {
    const int count = std::atoi(text.substr(pos + 5, 3).c_str());
    pos += 8;
    if (count <= 0 || pos + 2 * static_cast<size_t>(count) > text.size()) break;
    Ink glyph;
    Stroke s;
    for (int i = 1; i < count; ++i) {  // the first pair holds the side bearings
      const char cx = text[pos + 2 * i], cy = text[pos + 2 * i + 1];
      if (cx == ' ' && cy == 'R') {
        if (!s.empty()) glyph.push_back(std::move(s));
        s.clear();
        continue;
      }
      // Coordinates are letters counted from 'R': "TP" is (2, -2), which becomes (572, 452) in the
      // hanzi box below.
      s.push_back({static_cast<float>(cx - 'R'), static_cast<float>(cy - 'R')});
    }
    if (!s.empty()) glyph.push_back(std::move(s));
    glyphs.push_back(std::move(glyph));
    pos += 2 * count;
  }
  // Space to 'z' is 91 glyphs; this check is what keeps the index used in add within range.
  if (glyphs.size() < 'z' - ' ' + 1) {
    if (error) *error = jhfPath + " does not hold the ASCII glyphs";
    return {};
  }
  std::vector<Template> out;
  auto add = [&](char c, uint16_t gbk, uint32_t unicode, uint8_t kind) {
    Template t;
    t.unicode = unicode;
    t.gbk = gbk;
    t.kind = kind;
    // Glyph units are about 1/32 of the letter height; bring them to the hanzi box.
    for (Stroke s : glyphs[static_cast<size_t>(c - ' ')]) {
      for (Point& p : s) p = {p.x * 30 + 512, p.y * 30 + 512};
      t.strokes.push_back(std::move(s));
    }
    out.push_back(std::move(t));
  };
  for (int i = 0; i < 10; ++i)
    add(static_cast<char>('0' + i), static_cast<uint16_t>(0xA3B0 + i), 0xFF10u + i, kDigit);
  for (int i = 0; i < 26; ++i) {
    add(static_cast<char>('A' + i), static_cast<uint16_t>(0xA3C1 + i), 0xFF21u + i, kLetter);
    add(static_cast<char>('a' + i), static_cast<uint16_t>(0xA3E1 + i), 0xFF41u + i, kLetter);
  }
  return out;
}

Distortion MildDistortion() {
  Distortion d;
  d.affine = 0.5f;
  d.elastic = 0.5f;
  d.placement = 0.5f;
  d.trim = 0.5f;
  d.shake = 0.5f;
  d.joinRate = 0.03f;
  d.swapRate = 0.02f;
  return d;
}

Distortion RealisticDistortion() {
  return Distortion();
}

Distortion HeavyDistortion() {
  Distortion d;
  d.affine = 2;
  d.elastic = 2;
  d.placement = 1.6f;
  d.trim = 2;
  d.shake = 1.5f;
  d.joinRate = 0.25f;
  d.swapRate = 0.1f;
  return d;
}

Distortion RealHandDistortion() {
  Distortion d;
  d.rise = 0.05f;
  d.steepRise = 0.2f;
  d.roundCorners = 0.6f;
  d.loops = 0.3f;
  d.shrinkSmall = 0.5f;
  d.parts = 0.12f;
  d.sparse = 2.2f;
  // On writing between realistic and heavy, joined as often as heavy (these variants stand in
  // for heavy ones).
  d.affine = 1.5f;
  d.elastic = 1.5f;
  d.placement = 1.3f;
  d.trim = 1.5f;
  d.shake = 1.2f;
  d.joinRate = 0.25f;
  return d;
}

namespace {

float Gauss(std::mt19937& rng, float sigma) {
  return std::normal_distribution<float>(0.0f, sigma)(rng);
}
float Uniform(std::mt19937& rng, float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, hi)(rng);
}

float Length(const Stroke& s) {
  float len = 0;
  for (size_t i = 1; i < s.size(); ++i) len += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
  return len;
}

// Points every `step` units along the stroke; the ends are kept.
Stroke Resample(const Stroke& s, float step) {
  Stroke out;
  if (s.empty()) return out;
  out.push_back(s[0]);
  float carry = 0;
  // carry is the distance walked since the last point set, so the spacing runs on across corners.
  // With step 6 and segments of 4 and 5 units, the first sets no point and carries 4; the second
  // sets one 2 units in and carries 3.
  for (size_t i = 1; i < s.size(); ++i) {
    const Point a = s[i - 1], b = s[i];
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    float at = step - carry;
    while (at < len) {
      const float t = at / len;
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
      at += step;
    }
    carry = len - (at - step);
  }
  if (s.size() > 1) out.push_back(s.back());
  return out;
}

// The unit vector from a to b (0, 0 when they coincide).
Point Direction(Point a, Point b) {
  const float len = std::hypot(b.x - a.x, b.y - a.y);
  return len > 0 ? Point{(b.x - a.x) / len, (b.y - a.y) / len} : Point{0, 0};
}

// Moves one end of a stroke: a negative amount cuts that share of its length off, a positive one
// carries on in the direction the stroke ends in.
void TrimEnd(Stroke& s, float amount) {
  if (s.size() < 2 || amount == 0) return;
  const float len = Length(s);
  if (len <= 0) return;
  if (amount > 0) {
    const Point a = s[s.size() - 2], b = s.back();
    const float seg = std::hypot(b.x - a.x, b.y - a.y);
    if (seg <= 0) return;
    const float ext = amount * len;
    s.push_back({b.x + (b.x - a.x) / seg * ext, b.y + (b.y - a.y) / seg * ext});
    return;
  }
  float cut = -amount * len;
  while (s.size() > 2 && cut > 0) {
    const Point a = s[s.size() - 2], b = s.back();
    const float seg = std::hypot(b.x - a.x, b.y - a.y);
    if (seg > cut) {
      const float t = (seg - cut) / seg;
      s.back() = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      return;
    }
    cut -= seg;
    s.pop_back();
  }
  // A single remaining segment is shortened only by less than 80 percent, so the stroke cannot
  // shrink to a point: of 10 units, a cut of 3 leaves 7, a cut of 9 leaves all 10.
  if (s.size() == 2) {
    const Point a = s[0], b = s[1];
    const float seg = std::hypot(b.x - a.x, b.y - a.y);
    if (seg > 0 && cut < seg * 0.8f) {
      const float t = (seg - cut) / seg;
      s[1] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
  }
}

struct Box {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void Add(const Stroke& s) {
    for (const Point& p : s) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  }
  float Area() const { return std::max(x1 - x0, 24.0f) * std::max(y1 - y0, 24.0f); }
};

// Share of the smaller box that the two boxes have in common (thin boxes count as 24 wide).
float Overlap(const Box& a, const Box& b) {
  const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  if (w <= 0 || h <= 0) return 0;
  return std::max(w, 24.0f) * std::max(h, 24.0f) / std::min(a.Area(), b.Area());
}

// Stroke orders that differ from the template's more than by a neighbouring slip. Half the time
// two neighbouring runs of strokes that lie apart (such as a radical and the rest, or the top
// and the bottom) change places; otherwise one or two strokes move two to four places.
void Reorder(Ink& ink, std::mt19937& rng) {
  const int n = static_cast<int>(ink.size());
  if (n < 3) return;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  if (Uniform(rng, 0, 1) < 0.5f) {
    for (int attempt = 0; attempt < 24; ++attempt) {
      const int a = pick(0, n - 2), c = pick(a + 2, n), b = pick(a + 1, c - 1);
      Box first, second;
      for (int i = a; i < b; ++i) first.Add(ink[i]);
      for (int i = b; i < c; ++i) second.Add(ink[i]);
      if (Overlap(first, second) > 0.2f) continue;
      std::rotate(ink.begin() + a, ink.begin() + b, ink.begin() + c);
      return;
    }
  }
  const int moves = Uniform(rng, 0, 1) < 0.6f ? 1 : 2;
  for (int m = 0; m < moves; ++m) {
    const int from = pick(0, n - 1);
    const int by = pick(2, 4) * (Uniform(rng, 0, 1) < 0.5f ? -1 : 1);
    const int to = std::clamp(from + by, 0, n - 1);
    Stroke s = std::move(ink[from]);
    ink.erase(ink.begin() + from);
    ink.insert(ink.begin() + to, std::move(s));
  }
}

// The turn at each inner point of a stroke, between its segments in and out (0 where either is
// empty).
float TurnAt(const Stroke& s, size_t i, Point* in, Point* out) {
  *in = Direction(s[i - 1], s[i]);
  *out = Direction(s[i], s[i + 1]);
  const float cross = in->x * out->y - in->y * out->x, dot = in->x * out->x + in->y * out->y;
  return (in->x == 0 && in->y == 0) || (out->x == 0 && out->y == 0) ? 0 : std::atan2(cross, dot);
}

// Short strokes (dots, ticks) shrink towards their start or run on into a short neighbour;
// a hook at a stroke's end is left off.
void ShrinkSmall(Ink& ink, float chance, std::mt19937& rng) {
  constexpr float kShort = 150;
  for (size_t k = 0; k < ink.size(); ++k) {
    Stroke& s = ink[k];
    if (s.size() < 2) continue;
    const float len = Length(s);
    if (len < kShort) {
      if (Uniform(rng, 0, 1) >= chance) continue;
      if (k + 1 < ink.size() && Length(ink[k + 1]) < kShort && Uniform(rng, 0, 1) < 0.4f &&
          std::hypot(ink[k + 1][0].x - s.back().x, ink[k + 1][0].y - s.back().y) < 220) {
        s.insert(s.end(), ink[k + 1].begin(), ink[k + 1].end());
        ink.erase(ink.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        continue;
      }
      const float f = Uniform(rng, 0.3f, 0.7f);
      for (Point& p : s) p = {s[0].x + (p.x - s[0].x) * f, s[0].y + (p.y - s[0].y) * f};
      continue;
    }
    if (s.size() >= 3) {
      Point in, out;
      const size_t i = s.size() - 2;
      const float hook = std::hypot(s.back().x - s[i].x, s.back().y - s[i].y);
      if (std::fabs(TurnAt(s, i, &in, &out)) > 0.9f && hook < 90 && hook < 0.25f * len &&
          Uniform(rng, 0, 1) < 0.6f * chance)
        s.pop_back();
    }
  }
}

// Corners turning by more than about 50 degrees written round: the corner point gives way to
// two points cut back along its segments (twice, so the cut is an arc), or to a small loop that
// runs on past it and comes back round before it leaves.
void RoundCorners(Ink& ink, float chance, float loops, std::mt19937& rng) {
  for (Stroke& s : ink) {
    if (s.size() < 3) continue;
    Stroke out{s[0]};
    for (size_t i = 1; i + 1 < s.size(); ++i) {
      Point in, dir;
      const float turn = TurnAt(s, i, &in, &dir);
      if (std::fabs(turn) < 0.85f || Uniform(rng, 0, 1) >= chance) {
        out.push_back(s[i]);
        continue;
      }
      const Point v = s[i];
      const float before = std::hypot(v.x - s[i - 1].x, v.y - s[i - 1].y);
      const float after = std::hypot(s[i + 1].x - v.x, s[i + 1].y - v.y);
      const float r = std::min({Uniform(rng, 15, 60), 0.4f * before, 0.4f * after});
      if (Uniform(rng, 0, 1) < loops) {
        // On past the corner, back round over it, and through it along the way out.
        const float q = r * Uniform(rng, 0.6f, 1.1f);
        const Point c{v.x + q * (in.x - dir.x) * 0.5f, v.y + q * (in.y - dir.y) * 0.5f};
        const float a0 = std::atan2(v.y - c.y, v.x - c.x);
        const float sense = turn > 0 ? -1.0f : 1.0f;
        for (int k = 0; k <= 10; ++k) {
          const float a = a0 + sense * 6.283f * k / 10.0f;
          const float rad = 0.7072f * q;
          out.push_back({c.x + rad * std::cos(a), c.y + rad * std::sin(a)});
        }
        continue;
      }
      const Point a{v.x - in.x * r, v.y - in.y * r}, b{v.x + dir.x * r, v.y + dir.y * r};
      out.push_back(a);
      out.push_back(
          {0.25f * a.x + 0.5f * v.x + 0.25f * b.x, 0.25f * a.y + 0.5f * v.y + 0.25f * b.y});
      out.push_back(b);
    }
    out.push_back(s.back());
    s = std::move(out);
  }
}

// Horizontals sheared upward on their own: each segment that runs to the right within 22
// degrees of level rises by the tangent of the character's (and the stroke's own) extra rise,
// segments of other directions follow unsheared; the stroke keeps its mean height.
void RaiseHorizontals(Ink& ink, float spread, float steep, std::mt19937& rng) {
  const float extra =
      Uniform(rng, 0, 1) < steep ? Uniform(rng, 0.1f, 0.6f) : 0.03f + Gauss(rng, spread);
  const float level = std::tan(0.384f);
  for (Stroke& s : ink) {
    if (s.size() < 2) continue;
    const float t = std::tan(extra + Gauss(rng, 0.04f));
    float lift = 0, before = 0, after = 0;
    Stroke out{s[0]};
    for (size_t i = 1; i < s.size(); ++i) {
      const float dx = s[i].x - s[i - 1].x, dy = s[i].y - s[i - 1].y;
      if (dx > 0 && std::fabs(dy) < level * dx) lift -= t * dx;
      out.push_back({s[i].x, s[i].y + lift});
    }
    for (size_t i = 0; i < s.size(); ++i) before += s[i].y, after += out[i].y;
    const float keep = (before - after) / s.size();
    for (Point& p : out) p.y += keep;
    s = std::move(out);
  }
}

// One part of the writing against the other: the strokes whose centres lie on either side of a
// line across the middle (upright or level) each scaled about their own middle, one up and the
// other down.
void ResizeParts(Ink& ink, float spread, std::mt19937& rng) {
  if (ink.size() < 3) return;
  const bool across = Uniform(rng, 0, 1) < 0.5f;
  const float cut = Uniform(rng, 400, 624);
  const float g = Gauss(rng, spread);
  Box side[2];
  std::vector<int> part(ink.size());
  for (size_t k = 0; k < ink.size(); ++k) {
    float m = 0;
    for (const Point& p : ink[k]) m += across ? p.x : p.y;
    part[k] = m / ink[k].size() < cut ? 0 : 1;
    side[part[k]].Add(ink[k]);
  }
  for (size_t k = 0; k < ink.size(); ++k) {
    const Box& b = side[part[k]];
    const float f = std::exp(part[k] ? -g : g);
    const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    for (Point& p : ink[k]) p = {cx + (p.x - cx) * f, cy + (p.y - cy) * f};
  }
}
}  // namespace

Ink MakeVariant(const Template& t, const Distortion& d, std::mt19937& rng) {
  Ink ink = t.strokes;
  // Stroke order slips.
  for (size_t i = 1; i < ink.size(); ++i) {
    if (Uniform(rng, 0, 1) < d.swapRate) std::swap(ink[i - 1], ink[i]);
  }
  // Drawn only when asked for, so that the other kinds of variant stay as they were.
  if (d.reorder > 0 && Uniform(rng, 0, 1) < d.reorder)
    for (int k = 0; k < d.reorderSteps; ++k) Reorder(ink, rng);
  // A real hand's habits, each drawn only when asked for.
  if (d.parts > 0) ResizeParts(ink, d.parts, rng);
  if (d.shrinkSmall > 0) ShrinkSmall(ink, d.shrinkSmall, rng);
  if (d.roundCorners > 0) RoundCorners(ink, d.roundCorners, d.loops, rng);
  if (d.rise > 0 || d.steepRise > 0) RaiseHorizontals(ink, d.rise, d.steepRise, rng);
  for (Stroke& s : ink) {
    // Ends cut short or overshooting, then shifted and scaled on their own.
    const float trim = 0.08f * d.trim;
    TrimEnd(s, Uniform(rng, -trim, trim));
    std::reverse(s.begin(), s.end());
    TrimEnd(s, Uniform(rng, -trim, trim));
    std::reverse(s.begin(), s.end());
    Point c{0, 0};
    for (const Point& p : s) c = {c.x + p.x, c.y + p.y};
    c = {c.x / s.size(), c.y / s.size()};
    const float scale = 1 + Gauss(rng, 0.07f * d.placement);
    const float ox = Gauss(rng, 18 * d.placement), oy = Gauss(rng, 18 * d.placement);
    // Drawn only when asked for, so that the other kinds of variant stay as they were.
    const float turn = d.turn > 0 ? Gauss(rng, d.turn) : 0;
    const float tc = std::cos(turn) * scale, ts = std::sin(turn) * scale;
    for (Point& p : s) {
      const float x = p.x - c.x, y = p.y - c.y;
      p = {c.x + tc * x - ts * y + ox, c.y + ts * x + tc * y + oy};
    }
    s = Resample(s, 6);
  }
  // Smooth local warping: a few low-frequency waves over the box.
  struct Wave {
    float ax, ay, fx, fy, px, py;
  };
  Wave waves[3];
  for (Wave& w : waves) {
    w = {Gauss(rng, 14 * d.elastic), Gauss(rng, 14 * d.elastic), Uniform(rng, 0.5f, 2.5f),
         Uniform(rng, 0.5f, 2.5f),   Uniform(rng, 0, 6.283f),    Uniform(rng, 0, 6.283f)};
  }
  // Rotation, shear and aspect.
  const float rot = Gauss(rng, 0.07f * d.affine);
  const float shear = Gauss(rng, 0.12f * d.affine);
  const float sx = std::exp(Gauss(rng, 0.12f * d.affine));
  const float sy = std::exp(Gauss(rng, 0.12f * d.affine));
  const float cr = std::cos(rot), sr = std::sin(rot);
  for (Stroke& s : ink) {
    for (Point& p : s) {
      float x = p.x / 1024, y = p.y / 1024;
      float dx = 0, dy = 0;
      for (const Wave& w : waves) {
        dx += w.ax * std::sin(w.fx * 3.1416f * y + w.px);
        dy += w.ay * std::sin(w.fy * 3.1416f * x + w.py);
      }
      x = x * 1024 + dx - 512;
      y = y * 1024 + dy - 512;
      x += shear * y;
      const float rx = cr * x - sr * y, ry = sr * x + cr * y;
      p = {rx * sx, ry * sy};
    }
  }
  // Cursive writing: a stroke runs on into the next without lifting the pen.
  Ink joined;
  for (Stroke& s : ink) {
    if (!joined.empty() && Uniform(rng, 0, 1) < d.joinRate) {
      Stroke& run = joined.back();
      // The pen leaves along the stroke's last direction and comes into the next one along its
      // first (a cubic curve). Drawn only when asked for, so that the other kinds of variant
      // stay as they were.
      if (d.joinCarry > 0 && run.size() >= 2 && s.size() >= 2) {
        const Point a = run.back(), b = s.front();
        const Point out = Direction(run[run.size() - 2], a), in = Direction(b, s[1]);
        const float reach =
            Uniform(rng, 0.5f, 1.5f) * d.joinCarry * std::hypot(b.x - a.x, b.y - a.y);
        const Point c1{a.x + out.x * reach, a.y + out.y * reach};
        const Point c2{b.x - in.x * reach, b.y - in.y * reach};
        for (int k = 1; k < 8; ++k) {
          const float t = k / 8.0f, u = 1 - t;
          const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
          run.push_back({w0 * a.x + w1 * c1.x + w2 * c2.x + w3 * b.x,
                         w0 * a.y + w1 * c1.y + w2 * c2.y + w3 * b.y});
        }
      }
      run.insert(run.end(), s.begin(), s.end());
    } else {
      joined.push_back(std::move(s));
    }
  }
  // Writing size and position, speed (point spacing) and tremor, then whole pixels.
  const float size = std::exp(Uniform(rng, std::log(24.0f), std::log(400.0f)));
  const float unit = size / 1024;
  const float ox = Uniform(rng, 0, 2000), oy = Uniform(rng, 0, 1500);
  Ink out;
  for (const Stroke& s : joined) {
    const float step = std::max(1.0f, Uniform(rng, 0.01f, 0.06f) * d.sparse * size);
    Stroke r = Resample(s, step / unit);
    float nx = 0, ny = 0;
    const float tremor = 0.006f * d.shake * size;
    Stroke q;
    for (const Point& p : r) {
      nx = 0.6f * nx + Gauss(rng, tremor);
      ny = 0.6f * ny + Gauss(rng, tremor);
      const Point v{std::round(p.x * unit + ox + nx), std::round(p.y * unit + oy + ny)};
      if (q.empty() || q.back().x != v.x || q.back().y != v.y) q.push_back(v);
    }
    out.push_back(std::move(q));
  }
  return out;
}

std::unordered_map<uint32_t, double> CountCharacters(std::istream& words, size_t* badLines) {
  std::unordered_map<uint32_t, double> counts;
  size_t bad = 0;
  std::string line, word;
  std::vector<uint32_t> cps;
  while (std::getline(words, line)) {
    std::istringstream fields(line);
    double count = -1;
    // The form !(count >= 0) also turns away NaN. The word is decoded whole before anything is
    // added, so a bad line contributes nothing.
    if (!(fields >> word >> count) || !(count >= 0) || !std::isfinite(count) ||
        !DecodeUtf8(word, &cps)) {
      if (line.find_first_not_of(" \t\r") != std::string::npos) ++bad;
      continue;
    }
    for (uint32_t cp : cps) counts[cp] += count;
  }
  if (badLines) *badLines = bad;
  return counts;
}

std::vector<uint8_t> Rarities(const std::vector<Template>& templates,
                              const std::unordered_map<uint32_t, double>& counts) {
  double most = 0;
  for (const auto& entry : counts) most = std::max(most, entry.second);
  auto rarity = [&](uint32_t unicode) {
    const auto it = counts.find(unicode);
    const double n = it == counts.end() ? 0 : it->second;
    // The commonest character gets 0. Adding 1 keeps an uncounted one finite: with most at 999 it
    // stands at ln(1000), about 6.9, before the division.
    const double units = std::log((most + 1) / (n + 1)) / kRarityUnit;
    return static_cast<uint8_t>(std::lround(std::min(255.0, std::max(0.0, units))));
  };
  std::vector<uint8_t> out(templates.size());
  std::vector<uint8_t> common;
  for (size_t c = 0; c < templates.size(); ++c) {
    if (templates[c].kind != kCommonHanzi && templates[c].kind != kRareHanzi) continue;
    out[c] = rarity(templates[c].unicode);
    if (templates[c].kind == kCommonHanzi) common.push_back(out[c]);
  }
  if (!common.empty()) {
    // For an even number of values this takes the upper of the middle two: 10, 20, 30, 40 gives
    // 30. Without any common hanzi, digits and letters keep 0.
    std::nth_element(common.begin(), common.begin() + common.size() / 2, common.end());
    const uint8_t median = common[common.size() / 2];
    for (size_t c = 0; c < templates.size(); ++c)
      if (templates[c].kind == kDigit || templates[c].kind == kLetter) out[c] = median;
  }
  return out;
}

std::vector<uint8_t> LearnStrokeCosts(const std::vector<double>& counts, size_t side,
                                      double minSamples, double floorShare, double spread) {
  std::vector<uint8_t> out(side * side);
  const auto last = static_cast<long>(side);
  std::vector<double> row(side);
  for (long N = 1; N <= last; ++N) {
    std::fill(row.begin(), row.end(), 0.0);
    double total = 0;
    // The nearest counts in widening rings, each class's variants moved by N - its count.
    auto add = [&](long from) {
      if (from < 1 || from > last) return;
      for (long n = 1; n <= last; ++n) {
        const double v = counts[static_cast<size_t>((from - 1) * last + n - 1)];
        row[static_cast<size_t>(std::max(1l, std::min(last, n + N - from)) - 1)] += v;
        total += v;
      }
    };
    add(N);
    for (long k = 1; k < last && total < minSamples; ++k) {
      add(N - k);
      add(N + k);
    }
    // Spread over the neighbouring counts (a normal kernel, cut at the table's ends).
    if (spread > 0 && total > 0) {
      std::vector<double> smooth(side, 0.0);
      for (size_t a = 0; a < side; ++a) {
        if (row[a] == 0) continue;
        double norm = 0;
        for (size_t b = 0; b < side; ++b) {
          const double t = (static_cast<double>(b) - static_cast<double>(a)) / spread;
          norm += std::exp(-0.5 * t * t);
        }
        for (size_t b = 0; b < side; ++b) {
          const double t = (static_cast<double>(b) - static_cast<double>(a)) / spread;
          smooth[b] += row[a] * std::exp(-0.5 * t * t) / norm;
        }
      }
      row = std::move(smooth);
    }
    for (size_t n = 0; n < side; ++n) {
      const double p =
          total > 0 ? (1 - floorShare) * row[n] / total + floorShare / side : 1.0 / side;
      const double units = -std::log(p) / kStrokeCostUnit;
      out[static_cast<size_t>(N - 1) * side + n] =
          static_cast<uint8_t>(std::lround(std::min(255.0, std::max(0.0, units))));
    }
  }
  return out;
}

// Ends each stroke with (-1, 0) and the ink with (-1, -1). One stroke (3, 4), (5, 6) becomes 3, 4,
// 5, 6, -1, 0, -1, -1.
std::vector<int16_t> ToPointBuffer(const Ink& ink) {
  std::vector<int16_t> buf;
  for (const Stroke& s : ink) {
    for (const Point& p : s) {
      buf.push_back(static_cast<int16_t>(p.x));
      buf.push_back(static_cast<int16_t>(p.y));
    }
    buf.push_back(-1);
    buf.push_back(0);
  }
  buf.push_back(-1);
  buf.push_back(-1);
  return buf;
}

}  // namespace screcog
