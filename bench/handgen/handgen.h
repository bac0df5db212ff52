// Synthetic handwriting for the recognition benchmark: turns stroke shapes (templates or traced
// font skeletons) into point buffers as a mouse or pen would deliver them, seeded and repeatable.
// Used by the benchmark runner and its tests; deliberately shares nothing with the engine's own
// training generator, so the figures measure generalisation rather than memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace handgen {

struct Vec2 {
  double x = 0;
  double y = 0;
};
using Polyline = std::vector<Vec2>;

// A character's shape: strokes in writing order, each in writing direction, in the unit em box
// (0..1 both ways, y down).
struct Glyph {
  std::vector<Polyline> strokes;
};

// Deterministic generator (splitmix64): the same seed gives the same samples on every machine,
// which std::normal_distribution does not promise.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  double Uniform();  // [0, 1)
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  int Int(int lo, int hi);  // inclusive
  bool Chance(double p) { return Uniform() < p; }
  double Gauss();                              // standard normal
  double Gauss(double sd, double clip = 2.5);  // clipped at clip * sd

 private:
  uint64_t state_;
};
uint64_t MixSeed(uint64_t a, uint64_t b);

// How a set of samples is distorted. Lengths are fractions of the em box unless named Px.
struct Distortion {
  // Writing box: a square of random size at a random position of the writing surface; the
  // character fills a random share of it, placed off-centre within what is left.
  int boxMinPx = 48, boxMaxPx = 240, originMaxPx = 600;
  double fillMin = 0.72, fillMax = 0.95;
  // Whole character: rotation, slant (shear of x by y), aspect (log of width/height), all sd;
  // the rotation is clipped at rotationMaxDeg when that is set (else at 2.5 sd like the rest).
  double rotationDeg = 2.5, slant = 0.08, aspectLog = 0.08;
  double rotationMaxDeg = 0;
  // Each stroke on its own: shift, scale (log) and rotation about its centre, sd.
  double strokeShift = 0.018, strokeScaleLog = 0.05, strokeRotationDeg = 3.0;
  // Smooth random displacement field: peak amplitude and width of its Gaussian bumps.
  double elasticAmp = 0.0, elasticSigma = 0.3;
  int elasticBumps = 5;
  // Cursive joins: share of characters with joined strokes, and joins in such a character.
  double joinCharShare = 0.05;
  int joinsMax = 1;
  // Joins drawn from a generator of their own: the same seed then gives the same writing with or
  // without joins, so what joins cost can be measured on exactly the same characters.
  bool joinsApart = false;
  // Per stroke: the end cut short / the start cut / the end overshooting, with their extent
  // (share of the stroke's length, and for overshoot of the em box).
  double truncateShare = 0.0, truncateStartShare = 0.0, truncateMax = 0.0;
  double overshootShare = 0.0, overshootMax = 0.0;
  // Share of characters where a stroke is written out of order (moved one to three places).
  double swapCharShare = 0.0;
  // Hand tremor (smooth, a few Hz; fraction of the box) and device noise (pixels, sd).
  double tremor = 0.006, jitterPx = 0.35;
  // Device event rate (Hz) and writing speed (box sizes per second, average over a stroke).
  double rateMinHz = 60, rateMaxHz = 125;
  double speedMin = 1.6, speedMax = 3.6;
  // Real hands (all off unless set; drawn from a generator of their own, so the other sets stay
  // as they were). Horizontals rise on their own, verticals keep upright: each character's extra
  // rise is steep (uniform between the two bounds) in riseSteepShare of characters, else normal
  // about riseMildDeg; each horizontal piece adds riseStrokeDeg (sd) of its own.
  double riseSteepShare = 0, riseMildDeg = 0, riseMildSdDeg = 0;
  double riseSteepMinDeg = 0, riseSteepMaxDeg = 0, riseStrokeDeg = 0;
  // Sharp corners written round (an arc) or as a small loop, their reach in the em box.
  double cornerArcShare = 0, cornerLoopShare = 0, cornerReachMin = 0, cornerReachMax = 0;
  // Short strokes (dots, ticks) shrunk to a tick, two neighbouring ones run into one, and a
  // stroke's closing hook left off.
  double dotShrinkShare = 0, dotMergeShare = 0, hookDropShare = 0;
  // Characters whose parts (the strokes before and after the cleanest split) are resized
  // against each other: share, and sd of the log scale.
  double componentShare = 0, componentScaleLog = 0;
};

Distortion RealisticDistortion();
// The template as a steady hand would trace it: only box, speed and device sampling vary. A
// check on the benchmark itself, not one of its sets.
Distortion CleanWriting();
Distortion HeavyDistortion();
// Stronger than heavy where real mouse writing strays most: the whole character turned (up to 14
// degrees either way) and slanted, each stroke shifted, scaled and turned on its own; no joins.
Distortion StrongDistortion();
// The same writing with every character's strokes joined once or twice.
Distortion StrongJoinedDistortion();
// What a person's real hand does that the sets above do not: horizontals sheared upward on
// their own, corners round or looped, small strokes shrunk or merged, parts out of proportion,
// a join in about one character in ten, and fast strokes of few points.
Distortion RealHandDistortion();

// One written character as the recognizer receives it: int16 (x, y) pairs, (-1, 0) after each
// stroke, (-1, -1) at the end, in surface coordinates. `box*` is the writing box it was written in.
struct Sample {
  std::vector<int16_t> buffer;
  int boxX = 0, boxY = 0, boxSize = 0;
  int strokes = 0;
};

// The longest point buffer the writing window ever passes, terminators included.
constexpr size_t kMaxPairs = 10000;

Sample Write(const Glyph& glyph, const Distortion& d, uint64_t seed);

// Splits a point buffer back into strokes (pixel coordinates); false if it is not well formed.
bool SplitBuffer(const std::vector<int16_t>& buffer, std::vector<std::vector<Vec2>>* strokes);

}  // namespace handgen
