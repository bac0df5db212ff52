// CInkStore: the program's one store of written points, strokes and characters, and the result
// slots the recognition kernel fills. The application object owns it from start-up to exit; the
// stroke-capture operations that fill it belong to the writing windows and screen writing.
#pragma once
#include <cstdint>

namespace scv {

struct InkRect {
  int left, top, right, bottom;
};
// The empty rectangle: widening it by a point gives that point's rectangle.
constexpr InkRect kEmptyInkRect = {32760, 32760, -1, -1};

struct InkPoint {
  int16_t x, y;
};
struct InkStroke {
  int firstPoint, terminator;
  InkRect rect;
};
struct InkCharacter {
  int firstStroke, lastStroke;
  InkRect rect;
};

class CInkStore {
 public:
  enum { kMaxPoints = 10000, kMaxStrokes = 300, kMaxCharacters = 30, kResultSlotSize = 514 };

  CInkStore();
  // Counts back to 0; records and result slots keep their contents.
  void Reset();

  int pointCount = 0;
  int strokeCount = 0;
  int characterCount = 0;
  InkPoint points[kMaxPoints];
  InkStroke strokes[kMaxStrokes];
  InkCharacter characters[kMaxCharacters];
  char results[kMaxCharacters][kResultSlotSize];
};

}  // namespace scv
