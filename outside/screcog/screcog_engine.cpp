#include "screcog_engine.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace screcog {

namespace {

// Candidates carried from the coarse pass to the full-dimension comparison.
constexpr size_t kShortList = 160;
constexpr size_t kMaxCandidates = 10;

bool Allowed(uint8_t kind, int range, bool rare) {
  switch (kind) {
    case kCommonHanzi:
      return (range & kRangeHanzi) != 0;
    case kRareHanzi:
      return (range & kRangeHanzi) != 0 && rare;
    case kDigit:
      return (range & kRangeDigits) != 0;
    case kLetter:
      return (range & kRangeLetters) != 0;
  }
  return false;
}

float Distance(const float* z, const int8_t* q, size_t from, size_t to) {
  float d = 0;
  for (size_t i = from; i < to; ++i) {
    const float t = z[i] - static_cast<float>(q[i]);
    d += t * t;
  }
  return d;
}

}  // namespace

Engine::Engine(ModelData model) : model_(std::move(model)) {}

std::unique_ptr<Engine> Engine::Load(const std::string& modelPath, std::string* error) {
  std::ifstream in(modelPath, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open model file " + modelPath;
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) {
    if (error) *error = "cannot read model file " + modelPath;
    return nullptr;
  }
  return LoadFromMemory(bytes.data(), bytes.size(), error);
}

std::unique_ptr<Engine> Engine::LoadFromMemory(const uint8_t* data, size_t size,
                                               std::string* error) {
  ModelData model;
  if (!ParseModel(data, size, &model, error)) return nullptr;
  return std::unique_ptr<Engine>(new Engine(std::move(model)));
}

std::vector<Candidate> Engine::Rank(const Ink& ink, int range, bool rare, size_t maxCount) const {
  std::vector<Candidate> out;
  if (maxCount == 0) return out;
  std::vector<float> f(kFeatureDim);
  if (!ExtractFeatures(ink, f.data())) return out;

  const size_t dim = model_.dim, fdim = model_.featureDim;
  for (size_t i = 0; i < fdim; ++i) f[i] -= model_.mean[i];
  // Projected into the discriminant space, in prototype units.
  std::vector<float> z(dim);
  const float inv = 1 / model_.protoScale;
  for (size_t d = 0; d < dim; ++d) {
    const float* row = &model_.projection[d * fdim];
    float s = 0;
    for (size_t i = 0; i < fdim; ++i) s += row[i] * f[i];
    z[d] = s * inv;
  }

  std::vector<char> allowed(model_.classes.size());
  for (size_t c = 0; c < allowed.size(); ++c)
    allowed[c] = Allowed(model_.classes[c].kind, range, rare);

  // Coarse pass on the leading (most discriminating) dimensions over every prototype.
  const size_t protoCount = model_.protoClass.size();
  std::vector<std::pair<float, uint32_t>> coarse;
  coarse.reserve(protoCount);
  for (size_t p = 0; p < protoCount; ++p) {
    if (!allowed[model_.protoClass[p]]) continue;
    coarse.emplace_back(Distance(z.data(), &model_.protos[p * dim], 0, model_.coarseDim),
                        static_cast<uint32_t>(p));
  }
  if (coarse.empty()) return out;
  const size_t keep = std::min(kShortList, coarse.size());
  std::nth_element(coarse.begin(), coarse.begin() + (keep - 1), coarse.end());
  coarse.resize(keep);

  // Full comparison; a class is as near as its nearest prototype.
  std::vector<std::pair<float, uint16_t>> fine;
  fine.reserve(keep);
  for (auto& [partial, p] : coarse) {
    const float d = partial + Distance(z.data(), &model_.protos[p * dim], model_.coarseDim, dim);
    fine.emplace_back(d, model_.protoClass[p]);
  }
  std::sort(fine.begin(), fine.end());
  std::vector<char> seen(model_.classes.size());
  for (auto& [d, c] : fine) {
    if (seen[c]) continue;
    seen[c] = 1;
    const ClassInfo& info = model_.classes[c];
    out.push_back({info.gbk, info.unicode, d});
    if (out.size() == maxCount) break;
  }
  return out;
}

int Engine::Recognize(const int16_t* points, size_t pairLimit, int range, bool rare, char* result,
                      size_t resultSize) const {
  if (!result || resultSize == 0) return 0;
  result[0] = 0;
  const size_t room = std::min(kMaxCandidates, (resultSize - 1) / 2);
  if (room == 0) return 0;
  const Ink ink = ParsePointBuffer(points, pairLimit);
  const std::vector<Candidate> ranked = Rank(ink, range, rare, room);
  size_t n = 0;
  for (const Candidate& c : ranked) {
    result[2 * n] = static_cast<char>(c.gbk >> 8);
    result[2 * n + 1] = static_cast<char>(c.gbk & 0xFF);
    ++n;
  }
  result[2 * n] = 0;
  return static_cast<int>(n);
}

}  // namespace screcog
