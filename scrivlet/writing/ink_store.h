// CInkStore: the program's one store of written points, strokes and characters, and the result
// slots the recognition kernel fills. The application object owns it from start-up to exit; box
// writing and screen writing fill it through BeginStroke / AddPoint / EndStroke, recognition
// reads characters back as point buffers.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "scv_rect.h"

namespace scv {

// The empty rectangle: widening it by a point gives that point's rectangle.
constexpr Rect kEmptyInkRect = {32760, 32760, -1, -1};
bool IsEmptyInkRect(const Rect& r);
void WidenInkRect(Rect& r, int x, int y);
void WidenInkRect(Rect& r, const Rect& by);

// Whether two characters' rectangles stand apart: a horizontal gap wider than a third of the
// taller height, or a vertical gap wider than a third of the wider width. Symmetric; false when
// either is empty.
bool InkApart(const Rect& a, const Rect& b);

struct InkPoint {
  int16_t x, y;
};
struct InkStroke {
  int firstPoint, terminator;
  Rect rect;
};
struct InkCharacter {
  int firstStroke, lastStroke;
  Rect rect;
};

class CInkStore {
 public:
  enum {
    kMaxPoints = 10000,
    kMaxStrokes = 300,
    kMaxCharacters = 30,
    kMaxStrokePoints = 248,
    kResultSlotSize = 514,
    // A point buffer: every point, a terminator per stroke and the end pair.
    kPointBufferPairs = 10008,
  };

  CInkStore();
  // Counts back to 0; records and result slots keep their contents.
  void Reset();

  void BeginStroke();
  void AddPoint(int x, int y);
  // Box writing does not segment: every stroke joins the current character. Screen writing
  // segments: with `continueWrite` a stroke apart from the current character starts the next.
  void EndStroke(bool segmenting, bool continueWrite = false);

  // The kernel's point buffer of character `c`: each stroke's points, (-1, 0) after each stroke,
  // (-1, -1) at the end. Pairs of int16 as the kernel reads them. `counted`: only the strokes
  // counted since the last reset (a character finished without one gives just the end pair);
  // otherwise the records as they are, which outlive a reset (re-recognition reads them).
  std::vector<int16_t> PointBuffer(int c, bool counted = true) const;
  // Screen writing's merge pass over the characters 0..characterCount: neighbours that are not
  // apart become one, from the last backwards. Returns how many characters there are.
  int MergeCharacters();
  // How well a point buffer reads as one character: the recognizer's distance of its best
  // candidate (smaller reads better), negative when it reads as nothing.
  typedef std::function<double(const std::vector<int16_t>&)> ReadingDistance;
  // After the merge pass: the gap rule splits a character whose strokes stand apart (小, 川,
  // 八). Two or three neighbours whose whole reads clearly better than its parts (its distance
  // under kWholeReadsBetter times the parts' mean) are joined again, the clearest first, until
  // none is left. `n` characters before, the count after.
  int RejoinCharacters(int n, const ReadingDistance& distance);
  static constexpr double kWholeReadsBetter = 0.75;
  enum { kRejoinMost = 3 };

  int pointCount = 0;
  int strokeCount = 0;
  int characterCount = 0;
  InkPoint points[kMaxPoints];
  InkStroke strokes[kMaxStrokes];
  InkCharacter characters[kMaxCharacters];
  char results[kMaxCharacters][kResultSlotSize];

 private:
  bool Full() const;
  std::vector<int16_t> StrokesBuffer(int firstStroke, int lastStroke, int strokeEnd) const;
};

}  // namespace scv
