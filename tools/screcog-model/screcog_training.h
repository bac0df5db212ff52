// Training material for the recognition model: character templates read from the public data
// packages, and the generator of synthetic handwriting variants the prototypes are learned from
// (also used by the recognition tests, with their own seeds).
#pragma once

#include <cstdint>
#include <istream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "screcog_features.h"

namespace screcog {

// One character shape: strokes in writing order, in a box of about 1024 units, y downwards.
struct Template {
  uint32_t unicode = 0;
  uint16_t gbk = 0;
  uint8_t kind = 0;  // ClassKind
  Ink strokes;
};

// GBK code (lead << 8 | trail) of a code point, 0 when GBK has none.
uint16_t GbkOf(uint32_t unicode);
// True for the 6763 hanzi of GB2312.
bool IsGb2312Hanzi(uint16_t gbk);

// Every hanzi-writer-data character that GBK can encode (medians, y flipped). Files that fail
// to parse are skipped and named in *skipped.
std::vector<Template> LoadHanziTemplates(const std::string& folder,
                                         std::vector<std::string>* skipped);
// One character's template from the same folder; false when it has none (or GBK has not).
bool LoadHanziTemplate(const std::string& folder, uint32_t unicode, Template* out);
// Full-width digits and Latin letters from a Hershey font (.jhf, glyphs from ASCII 32 on).
std::vector<Template> LoadHersheyTemplates(const std::string& jhfPath, std::string* error);

// How strongly a variant departs from its template; 0 leaves a quantity unchanged.
struct Distortion {
  float affine = 1;       // rotation, shear, aspect
  float elastic = 1;      // smooth local warping
  float placement = 1;    // per-stroke shifts and scaling
  float turn = 0;         // each stroke turned on its own: standard deviation in radians
  float trim = 1;         // stroke ends cut short or overshooting
  float shake = 1;        // hand/mouse tremor
  float joinRate = 0.1f;  // chance that a stroke runs on into the next one
  // How far the pen carries on in the stroke's own direction when it runs on into the next one,
  // and comes in along the next one's, as a share of the gap (on average); 0 goes straight.
  float joinCarry = 0;
  float swapRate = 0.05f;  // chance of writing a pair of neighbouring strokes in reverse order
  // Chance of a stroke order of the writer's own: a component written before the one the
  // template writes first, or a stroke or two written several places earlier or later.
  float reorder = 0;
  int reorderSteps = 1;  // how many such changes a reordered variant gets
  // A real hand's habits (0 leaves each off and draws no random number, so that other kinds of
  // variant stay as they were):
  // the horizontals sheared upward on their own, verticals kept upright: the spread (radians) of
  // a character's extra rise, and the share of characters whose horizontals rise steeply;
  float rise = 0;
  float steepRise = 0;
  // the chance that a corner is written round, and that a round corner is a loop;
  float roundCorners = 0;
  float loops = 0;
  // the chance that a short stroke shrinks to a tick (or runs into its short neighbour) and that
  // a closing hook is left off;
  float shrinkSmall = 0;
  // the spread (log) of the size of one part of the writing against the other;
  float parts = 0;
  // fast writing: point spacing times this (1 keeps it).
  float sparse = 1;
};

Distortion MildDistortion();
Distortion RealisticDistortion();
Distortion HeavyDistortion();
// Realistic writing with a real hand's habits: horizontals rising on their own, round corners
// and loops, shrunk dots, parts out of proportion, few points.
Distortion RealHandDistortion();

// A synthetic handwritten sample: distorted, joined, resampled at an uneven writing speed and
// placed at a random size and position, with integer coordinates.
Ink MakeVariant(const Template& t, const Distortion& d, std::mt19937& rng);

// How often each character occurs in running text, from a list of words with their counts (one
// "word count [tag]" per line, UTF-8): each word's count goes to each of its characters. Lines
// that do not read so are skipped and counted in *badLines.
std::unordered_map<uint32_t, double> CountCharacters(std::istream& words, size_t* badLines);
// Each template's rarity (ClassInfo::rarity) from those counts: ln((most + 1) / (count + 1)),
// where most is the commonest character's count, at most 255 units. Digits and letters, which
// such counts hardly know, get the median of the GB2312 hanzi: neither favoured nor held back.
std::vector<uint8_t> Rarities(const std::vector<Template>& templates,
                              const std::unordered_map<uint32_t, double>& counts);

// The stroke-count table of the model (ModelData::strokeCost, -ln P(n | N) in kStrokeCostUnit)
// from counts[(N - 1) * side + n - 1]: how many training variants of classes whose templates
// have N strokes came in n strokes (both clipped to side). A row is learned from the variants of
// its own count and, while those are fewer than minSamples, of the nearest counts as well, each
// moved by the difference of the counts; spread over the neighbouring counts (a normal kernel of
// `spread` strokes: the training's hands are not every hand, and a count one off what they show
// should cost little more); then floorShare of the row is spread evenly over all counts, so that
// a departure the training never shows costs much but not without bound. A row with no variants
// at all is even.
std::vector<uint8_t> LearnStrokeCosts(const std::vector<double>& counts, size_t side,
                                      double minSamples, double floorShare, double spread);

// The kernel point buffer for some ink (the inverse of ParsePointBuffer).
std::vector<int16_t> ToPointBuffer(const Ink& ink);

}  // namespace screcog
