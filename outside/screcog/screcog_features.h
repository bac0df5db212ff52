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

// 8 stroke directions sampled on an 8 x 8 grid of Gaussian blurring points.
constexpr int kGrid = 8;
constexpr int kDirections = 8;
constexpr int kFeatureDim = kGrid * kGrid * kDirections;

// Writes kFeatureDim values into features. Position, size, aspect, writing speed and point
// density are normalised away, and so is most of a turn of the whole writing beyond a few
// degrees, as its near-horizontal strokes show it. Returns false (and zeros) when the ink holds no
// points at all.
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
