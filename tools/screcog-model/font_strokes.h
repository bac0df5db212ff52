// A second shape source for training: glyphs of an outline font rendered, thinned to a
// one-pixel skeleton and traced into strokes. Printed shapes differ from the stroke medians in
// proportions and stroke ends, which is what other people's handwriting does too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screcog_features.h"

namespace screcog {

// Traces a binary image (rows of width w, nonzero = ink) into strokes: the skeleton is split at
// its ends, junctions and sharp corners, short spurs are dropped, and each piece runs the way a
// hand would draw it (rightwards when it lies flat, downwards otherwise), pieces top to bottom.
// Points are in pixel units.
Ink TraceSkeleton(std::vector<uint8_t> image, int w, int h);

class FontShapes {
 public:
  // Opens a font file (face index for collections); empty error when it worked.
  FontShapes(const std::string& path, int faceIndex, std::string* error);
  ~FontShapes();
  FontShapes(const FontShapes&) = delete;
  FontShapes& operator=(const FontShapes&) = delete;

  // The traced strokes of one character in a box of 1024 units, y downwards; empty when the
  // font has no glyph for it.
  Ink Strokes(uint32_t unicode);

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};

}  // namespace screcog
