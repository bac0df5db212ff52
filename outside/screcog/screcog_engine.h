// The recognition engine behind the SCRecog exports, the command-line recogniser and the
// benchmark: one loaded model, ranked candidates for one handwritten character. All const
// members may be called from several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screcog_features.h"
#include "screcog_model.h"

namespace screcog {

// The nearest classes are compared as if the writing were turned a little further, by as much as
// brings it nearest to each prototype: a whole character turned by some degrees is the commonest
// departure of mouse writing that its placing leaves in (the tilt of the horizontals takes out
// only a turn it can read with confidence). The turn goes along the tangent that a turn by
// kTurnStep gives in the discriminant space (the first reading's, for both readings), at most
// kTurnSteps of it either way, and only 1 / (1 + kTurnCost) of the turn that would fit best is
// taken, so that a class that fits only when much turned does not overtake one that fits as
// written.
constexpr float kTurnStep = 8 * 3.14159265f / 180;
constexpr float kTurnSteps = 1.5f;
constexpr float kTurnCost = 0.5f;
// What the turn and the class's own directions of variation explain of a departure from a
// prototype counts this many times over in the comparison of near rivals: a look-alike that
// comes as near only as written does not overtake the class whose usual variation the writing
// shows (the other hands +0.2 points, every other set +0.1).
constexpr float kExplainedWeight = 1.5f;

// Range bits (the MatchRange setting).
enum RangeBits { kRangeHanzi = 1, kRangeDigits = 2, kRangeLetters = 4 };

// One sample of a character in the user's own hand.
struct PersonalSample {
  uint16_t gbk;  // lead byte << 8 | trail byte
  Ink ink;
};

// Personal samples placed in a model's spaces, each ranked as one more prototype of its
// character. Made by Engine::PlacePersonal for that engine alone; never changed afterwards, so
// recognition threads may share it while a new set is being made.
class PersonalPrototypes {
 public:
  size_t Count() const { return m_classOf.size(); }

 private:
  friend class Engine;
  std::vector<uint16_t> m_classOf;
  std::vector<uint16_t> m_strokes;  // each sample's own stroke count
  std::vector<float> m_z;           // Count x dim: the main space
  std::vector<float> m_hands;       // Count x handsDim: the all-hands space
};

struct Candidate {
  uint16_t gbk;      // lead byte << 8 | trail byte
  uint32_t unicode;  // the same character as a code point
  float distance;    // smaller is better
};

// The coarse pass comes compiled several ways, and the widest the processor has runs: with the
// baseline instructions; with AVX2, on 16-bit values or, where the writing allows, on bytes; and
// with AVX2 and the byte dot products of AVX-VNNI. The projections and the full comparisons come
// with the baseline instructions and with AVX2. All give the same candidates to the last bit.
enum class CoarseVariant { kBaseline, kAvx2, kAvx2Bytes, kVnni };
// Caps the variant that may run, for the projections and full comparisons as well (kBaseline:
// baseline instructions throughout; tests compare them); returns the previous cap.
CoarseVariant LimitCoarsePass(CoarseVariant widest);
// Whether this processor can run the variant.
bool CoarsePassRuns(CoarseVariant variant);

class Engine {
 public:
  // Loads a model file; nullptr and a message in *error when the file is missing, truncated or
  // corrupt.
  static std::unique_ptr<Engine> Load(const std::string& modelPath, std::string* error);
  // The same from the file's bytes (the DLL reads the file itself, by its wide-character name).
  static std::unique_ptr<Engine> LoadFromMemory(const uint8_t* data, size_t size,
                                                std::string* error);

  // points: the kernel point buffer (int16 x,y pairs; (-1,0) ends a stroke, (-1,-1) the
  // character); pairLimit: how many pairs may be read at most (the buffer's size). range: bit set
  // (1 hanzi, 2 digits, 4 letters). rare: also rank GBK characters beyond GB2312, by shape
  // alone (otherwise the commoner of near rivals comes first). Writes at most 10 GBK double-byte
  // characters, NUL-terminated, into result (resultSize bytes; never more), returns count.
  // personal: samples in the user's hand ranked beside the model's prototypes (may be null).
  int Recognize(const int16_t* points, size_t pairLimit, int range, bool rare, char* result,
                size_t resultSize, const PersonalPrototypes* personal = nullptr) const;

  // Best candidates first, at most maxCount.
  std::vector<Candidate> Rank(const Ink& ink, int range, bool rare, size_t maxCount,
                              const PersonalPrototypes* personal = nullptr) const;

  // The model's class of a GBK code, or -1 when it has none.
  int ClassIndex(uint16_t gbk) const;
  // The samples of characters the model has, each with some ink, placed in its spaces.
  std::shared_ptr<const PersonalPrototypes> PlacePersonal(
      const std::vector<PersonalSample>& samples) const;

  size_t ClassCount() const { return m_model.classes.size(); }
  // The model as loaded, but for its prototypes' order and table (see CoarseRow).
  const ModelData& Model() const { return m_model; }

 private:
  // One reading of the writing: its place in the discriminant space (as is, and in prototype
  // units), the factor its distances are taken with, and the features it was read from (the
  // caller's, kept while the reading is used).
  struct Reading {
    std::vector<float> zf;
    std::vector<int16_t> z;
    float penalty;
    const float* features;
  };
  // The reading at zf moved by the projection of features - base.
  Reading Read(const float* features, const float* base, std::vector<float> zf,
               float penalty) const;

  // strokeWeight times -ln P(the writing's count | a class of classStrokes strokes); 0 without
  // the model's table.
  float StrokeCost(size_t written, size_t classStrokes) const;

  explicit Engine(ModelData model);
  // The prototype table is held in two blocks: every prototype's coarse dimensions, one row
  // after the other, then the rest of each.
  const int8_t* CoarseRow(size_t p) const { return m_model.protos.data() + p * m_model.coarseDim; }
  const int8_t* RestRow(size_t p) const {
    return m_model.protos.data() + m_model.protoClass.size() * m_model.coarseDim +
           p * (m_model.dim - m_model.coarseDim);
  }
  ModelData m_model;
  // The projections column by column (featureDim x dim): they then run as vector additions,
  // which compilers vectorise.
  std::vector<float> m_projectionByFeature;
  std::vector<float> m_handsByFeature;
  // Each prototype's squared length over the coarse dimensions.
  std::vector<int32_t> m_protoLengths;
  // ... and its sum over them (the byte dot products take the readings less an offset).
  std::vector<int32_t> m_protoSums;
  // Each class kind's prototypes: m_kindFirst[kind] .. m_kindLast[kind].
  size_t m_kindFirst[kLetter + 1] = {};
  size_t m_kindLast[kLetter + 1] = {};
};

}  // namespace screcog
