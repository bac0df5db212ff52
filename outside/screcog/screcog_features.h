// Ink handling shared by the recognition engine and the model builder: the kernel's point buffer
// turned into strokes, and the stroke-order-free direction features every class is compared on.
// The builder must extract features exactly as the engine does, so both use this one unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace screcog {

struct Point {
  float x;
  float y;
};
using Stroke = std::vector<Point>;
using Ink = std::vector<Stroke>;

// Reads the kernel point buffer: (-1, 0) ends a stroke, (-1, -1) ends the character. Never reads
// more than pairLimit pairs; a buffer without its terminator ends at the limit. Empty strokes are
// dropped, so an empty character gives no strokes.
Ink ParsePointBuffer(const int16_t* points, size_t pairLimit);

// How many strokes the ink has (the empty ones do not count). The model builder counts its
// training variants' strokes as the engine counts the writing's.
size_t StrokeCount(const Ink& ink);

// A stroke whose ends rise to the right, between kRisingFrom and kRisingTo degrees above the
// horizontal, is the one kind whose sense writers and printed shapes disagree on: a rising tick
// is written upwards, a flat left-falling stroke of the same slope downwards, and a shape read off
// print may have either way round.
constexpr float kRisingFrom = 15.0f;
constexpr float kRisingTo = 80.0f;
bool IsRising(const Stroke& stroke);

// How far the writing's near-horizontal strokes are turned beyond their natural slight rise and
// a few degrees either side of it, in radians (clockwise on screen, y growing downwards, is
// positive); 0 when it has none, and less than that when they are a small share of the ink.
// The features are taken of the writing turned back by this much, or as far as its verticals
// do not share the tilt, sheared back (upright lines kept).
double HorizontalTilt(const Ink& ink);
// How far the writing's near-upright downward strokes lean, turned clockwise on screen, in
// radians (length-weighted mean; 0 when it has none). A turn of the whole writing turns them
// with its horizontals; horizontals that rise on their own leave them upright.
double VerticalLean(const Ink& ink);

// Cursive writing carries the pen from a stroke's end to the next stroke's start without lifting
// it. Strokes run rightwards and downwards, and the next one mostly starts above or to the left of
// where the last one ended, so such a join is a fairly straight piece of a stroke, between two
// sharp corners, that runs upwards or back to the left. Writes into *lifted the ink with every
// such piece taken out (its stroke split in two there, so that the way from one part to the other
// is a pen-up move again) and returns how many were taken out; with none, *lifted is left alone.
// A stroke's own piece of that kind (the left-falling middle of 乙 or 阝) is taken out as well:
// the engine reads the writing both ways.
size_t LiftJoins(const Ink& ink, Ink* lifted);

// 8 stroke directions sampled on grids of Gaussian blurring points, in sets of planes. The first
// set is the ink on a 10 x 10 grid, with the pen-up moves between strokes counting a little, so
// that joined (cursive) strokes stay close to separately written ones. The second holds the
// pen-up moves alone, on a coarse 4 x 4 grid: how far the strokes lie from each other, which
// moving a single stroke changes far less than the fine ink, and which a join turns into ink.
// In planes of their own the model learns how far to trust them; mixed into the ink at full
// weight they would cost writing whose strokes come in an unusual order, as its moves differ.
struct PlaneSet {
  int grid;     // grid points along each axis, spread evenly over the same span
  float sigma;  // blur, in steps of this grid
  float ink;    // weight of ink
  float penUp;  // weight of pen-up moves
};
constexpr PlaneSet kPlaneSets[] = {
    {10, 0.75f, 1.0f, 0.25f},
    {4, 0.8f, 0.0f, 1.0f},
};
constexpr int kPlaneSetCount = sizeof(kPlaneSets) / sizeof(kPlaneSets[0]);
// The fine ink planes come first: kDirections planes of kGrid x kGrid, direction by direction.
constexpr int kGrid = kPlaneSets[0].grid;
constexpr int kDirections = 8;
// Where a plane set's values start among the features.
constexpr int PlaneSetOffset(int set) {
  int offset = 0;
  for (int k = 0; k < set; ++k) offset += kPlaneSets[k].grid * kPlaneSets[k].grid * kDirections;
  return offset;
}
constexpr int kFeatureDim = PlaneSetOffset(kPlaneSetCount);

// Writes kFeatureDim values into features. Position, size, aspect, writing speed and point
// density are normalised away, and so is most of a turn of the whole writing beyond a few
// degrees, as its near-horizontal strokes show it, or of a rise of its horizontals alone.
// Returns false (and zeros) when the ink holds no points at all.
bool ExtractFeatures(const Ink& ink, float* features);

// The same, and when the ink has rising strokes, also the features of the ink with each of them
// run from its other end into reversedFeatures (kFeatureDim values), in one pass. Returns how many
// readings were written: 0 (no points), 1 (no rising stroke) or 2.
int ExtractFeatureReadings(const Ink& ink, float* features, float* reversedFeatures);

// The features of the same writing turned clockwise on screen by a small angle (a few degrees),
// worked out from the features themselves instead of from the ink: each plane's mass follows the
// turn of the positions (along its slope between grid points) and passes from each direction to
// the next. Far cheaper than reading the ink again, and near enough for a small turn.
void TurnedFeatures(const float* features, float radians, float* turned);

}  // namespace screcog
