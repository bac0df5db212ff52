// The recognition model file: written by tools/screcog-model at build time, read by the engine.
// Layout (little-endian): a 24-byte header (magic "SCRECOG\0", format version, total file size,
// CRC-32 of everything after the header, reserved), then the tables of ModelData in order, the
// projections, prototype weights and class direction scales at half precision, the prototypes
// class by class with each class's count in place of the prototypes' classes. A byte table's
// full-byte columns are kept in as many bits as their spread needs (see WriteTable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace screcog {

constexpr uint32_t kModelVersion = 9;
constexpr size_t kModelHeaderSize = 24;
// Far beyond any model: a larger file is refused before it is read.
constexpr long long kMaxModelBytes = 64ll << 20;
constexpr float kMinProtoWeight = 0.25f;
constexpr float kMaxProtoWeight = 8.0f;

enum ClassKind : uint8_t {
  kCommonHanzi = 1,  // GB2312
  kRareHanzi = 2,    // the rest of GBK
  kDigit = 3,
  kLetter = 4,
};

// The byte tables (prototypes, class directions, all-hands prototypes) may keep their trailing
// columns at four bits in the file: each value there is a multiple, -7 to 7 times, of its
// column's step (1 to kMaxColumnStep). A table's steps are empty (every column a full byte) or
// one per column, 0 for the leading full-byte columns and a step for each column after them.
constexpr uint8_t kMaxColumnStep = 18;

// How rarely a character is written, in sixteenths of a natural log: ln(f_max / f) of its
// frequency f in running text against the most frequent character's.
constexpr float kRarityUnit = 1.0f / 16;

// The stroke-count table is at most this many counts wide: counts beyond its width (the
// writing's and the class's alike) read as its last one.
constexpr uint32_t kMaxStrokeTable = 64;
// Its values are -ln P(n | N) in sixteenths of a nat.
constexpr float kStrokeCostUnit = 1.0f / 16;

struct ClassInfo {
  uint16_t gbk;  // lead byte << 8 | trail byte
  uint8_t kind;  // ClassKind
  uint32_t unicode;
  uint8_t rarity = 0;   // in kRarityUnit
  uint8_t strokes = 1;  // how many strokes its template has (at least one)
};

struct ModelData {
  uint32_t featureDim = 0;        // must equal kFeatureDim
  uint32_t dim = 0;               // discriminant space
  uint32_t coarseDim = 0;         // leading dimensions used for the short list
  float protoScale = 1;           // prototype value = protoScale * int8
  std::vector<float> mean;        // featureDim
  std::vector<float> projection;  // dim x featureDim, row-major
  std::vector<ClassInfo> classes;
  std::vector<uint16_t> protoClass;  // class index of each prototype
  // Distances to each prototype are multiplied by its weight: prototypes of printed shapes weigh
  // more than those of the handwritten templates, so they win only where they fit clearly better.
  std::vector<float> protoWeight;
  std::vector<int8_t> protos;  // protoCount x dim
  std::vector<uint8_t> protoSteps;
  // Each class's own directions of variation (the leading eigenvectors of the scatter of its
  // printed shapes' variants around its prototypes) over the first subspaceDim dimensions, each
  // scaled by the square root of the share of a departure along it that is forgiven. When the
  // nearest classes are compared again, a departure d from a prototype of class c costs
  // |d|^2 - sum over c's rows r of (r . d)^2.
  uint32_t subspaceRank = 0;  // rows per class; 0: none
  uint32_t subspaceDim = 0;
  std::vector<float> subspaceScale;  // classCount x subspaceRank: row value = scale * int8
  std::vector<int8_t> subspace;      // classCount x subspaceRank x subspaceDim
  std::vector<uint8_t> subspaceSteps;
  // A second, smaller discriminant space, learned from the templates' variants and the printed
  // shapes' variants alike (all hands), with one prototype per class: the mean of all its
  // samples. The squared distance there, times handsWeight, is added to the nearest classes'
  // distances and orders them anew. It holds on to a character across hands where the main space,
  // learned mostly from the templates, holds on to it through heavy distortion.
  uint32_t handsDim = 0;  // 0: none
  float handsWeight = 0;
  float handsScale = 1;                // prototype value = scale * int8
  std::vector<float> handsMean;        // featureDim
  std::vector<float> handsProjection;  // handsDim x featureDim, row-major
  std::vector<int8_t> handsProtos;     // classCount x handsDim
  std::vector<uint8_t> handsSteps;
  // Among the nearest classes, rarityWeight times a class's rarity (in nats) is added to its
  // distance: of two shapes that fit about as well, the commoner character comes first. Not
  // when the user asks for rare characters.
  float rarityWeight = 0;
  // How many strokes writing of a class comes in: strokeCost[(N - 1) * strokeTable + n - 1] is
  // -ln P(n | N), in kStrokeCostUnit, of the writing having n strokes when the class's template
  // has N (both clipped to strokeTable), learned from the training variants: joins take strokes
  // away, and other hands' shapes traced from print bring more. Among the nearest classes,
  // strokeWeight times it (in nats) is added to each one's distance. Every row is a
  // distribution (its probabilities add up to 1 within the rounding).
  uint32_t strokeTable = 0;  // 0: none
  float strokeWeight = 0;
  std::vector<uint8_t> strokeCost;  // strokeTable x strokeTable
};

// Puts the columns of a rows x cols byte table from `from` on onto four-bit steps: each value
// becomes the nearest multiple of its column's step, at most 7 steps from 0. Writes the steps
// (none when from >= cols).
void SnapToSteps(std::vector<int8_t>* table, size_t cols, size_t from, std::vector<uint8_t>* steps);

// A value off its column's steps is written as the nearest multiple.
std::vector<uint8_t> SerializeModel(const ModelData& model);
// Rejects anything it cannot trust: wrong magic or version, a size that disagrees with the
// header, a checksum mismatch, tables that do not add up or point out of range.
bool ParseModel(const uint8_t* data, size_t size, ModelData* model, std::string* error);

uint32_t Crc32(const uint8_t* data, size_t size);

}  // namespace screcog
