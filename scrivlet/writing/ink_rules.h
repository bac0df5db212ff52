// The look of the ink and the layout of the writing boxes: the width rule that thins fast
// strokes, the changing colour of the colour-cycling brush, and where the boxes of the writing
// window go.
#pragma once
#include <cstdint>
#include <vector>

#include "writing/ink_store.h"

namespace scv {

enum { kInkWidthBox = 16, kInkWidthScreen = 15 };

// Width of a segment of length `distance` (truncated) with constant `k`, smoothed with the
// previous segment's width (0 at a pen-down or pen-up).
int InkWidth(int k, double distance, int previousWidth);

// The colour-cycling brush: each segment takes the current colour, then one component moves
// by the step; at 0 or 255 it turns back and the next component moves.
class InkColourCycle {
 public:
  // The colour for the next segment as 0x00BBGGRR.
  uint32_t Next();

 private:
  int m_rgb[3] = {255, 0, 255};
  int m_step = 50;
  int m_phase = 0;  // red, green, blue
  bool m_decreasing = true;
};

// The pen of one segment: type `brushPen` 0 simple (fixed width and colour), 1 brush in one
// colour, 2 (and any other value) brush in changing colour. Updates `previousWidth` whatever the
// type.
struct InkPen {
  int width;
  uint32_t colour;
};
InkPen InkPenFor(int brushPen, int penWidth, uint32_t penColour, int k, double distance,
                 int& previousWidth, InkColourCycle& cycle);

// The screen area to repaint so that a character's ink disappears: the rectangle of its points,
// widened on every side by the widest pen its segments were drawn with (a brush is up to 15
// pixels wide; never less than `penWidth`), within the desktop.
Rect ErasedInkArea(const Rect& ink, int widestPen, int penWidth, int desktopWidth,
                   int desktopHeight);

// The writing pace. A pen-down at `penDownTime` after the pen-up at `penUpTime` (the input
// events' own clock, ms, wrapping) ends the character written before when the pause reached
// `pace`: the pause timer may come late, the events' times do not, so a pause of the pace or
// longer always ends the character and a shorter one never does.
bool PauseEndsCharacter(uint32_t penUpTime, uint32_t penDownTime, int pace);

// The writing window's boxes side by side: client width and height, gap, box count.
std::vector<Rect> LayoutWritingBoxes(int width, int height, int gap, int count);

// The box background colours by index (0x00BBGGRR); an index out of range gives the default.
uint32_t WritingBoxColour(int index);

}  // namespace scv
