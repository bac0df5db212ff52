// Where the benchmark's character shapes come from: the GB2312 character lists, the
// stroke templates (per-character JSON with stroke medians), and a second, independent hand made
// by skeletonising a font's glyphs into strokes of our own order.
#pragma once

#include "handgen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace handgen {

struct CharCode {
  uint8_t lead = 0, trail = 0;  // GBK bytes
  char32_t unicode = 0;
  std::string utf8;
};

// The GB2312 hanzi of one level, in code order: level 1, the 3755 characters of rows 16-55
// (B0A1..D7F9), chosen as the commonly used ones; level 2, the 3008 of rows 56-87 (D8A1..F7FE).
std::vector<CharCode> Gb2312Hanzi(int level);

// Reads one template file: {"medians": [[[x, y], ...], ...]} in a 1024 box with y up and the
// baseline at 900 from the top.
bool LoadTemplate(const std::string& path, Glyph* glyph, std::string* error);

// A bitmap of ink (non-zero) to strokes: thinning to a one-pixel skeleton, removal of short
// spurs, tracing between ends and junctions, joining the pieces that run straight on through a
// junction, and an order of our own (top to bottom, then left to right; left-to-right or
// top-down writing direction). Coordinates are divided by `scale`.
Glyph TraceSkeleton(const std::vector<uint8_t>& ink, int width, int height, double scale);

// Renders glyphs of a font file and traces their skeletons.
class FontHand {
 public:
  static std::unique_ptr<FontHand> Open(const std::string& fontPath, std::string* error);
  ~FontHand();
  // False when the font has no glyph for the character or it leaves no stroke.
  bool Shape(char32_t unicode, Glyph* glyph);

 private:
  FontHand() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace handgen
