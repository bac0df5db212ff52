#include "screcog_engine.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_map>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace screcog {

namespace {

// Candidates carried from the coarse pass to the full-dimension comparison.
constexpr size_t kShortList = 240;
constexpr size_t kMaxCandidates = 10;
// Nearest classes compared again with their own directions of variation and in the all-hands
// space; the ten best of them are the candidates.
constexpr size_t kRerank = 30;
// The writing read with its rising strokes run the other way counts when it comes nearer to a
// class by more than this factor.
constexpr float kReversedPenalty = 1.05f;
// The writing read again with the joins it seems to have lifted (pieces that may as well be a
// stroke's own) counts when it comes nearer by more than this factor.
constexpr float kLiftedPenalty = 1.1f;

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

// Integer arithmetic, so the compiler can vectorise the sum (a float sum keeps its order).
// Differences fit 16 bits (queries are clamped), so this maps onto multiply-add instructions.
inline __attribute__((always_inline)) int32_t Distance(const int16_t* z, const int8_t* q,
                                                       size_t from, size_t to) {
  int32_t d = 0;
  for (size_t i = from; i < to; ++i) {
    const int16_t t = static_cast<int16_t>(z[i] - q[i]);
    d += static_cast<int32_t>(t) * t;
  }
  return d;
}

// Two dot products with one prototype in one go: its values are widened once for both. With the
// squared lengths known, |z - q|^2 = |z|^2 - 2 z.q + |q|^2 exactly (integers, far from overflow),
// for two multiply-adds a value instead of two subtractions and two multiply-adds.
inline __attribute__((always_inline)) void Dots(const int16_t* a, const int16_t* b, const int8_t* q,
                                                size_t n, int32_t* da, int32_t* db) {
  int32_t sa = 0, sb = 0;
  for (size_t i = 0; i < n; ++i) {
    const int16_t v = q[i];
    sa += static_cast<int32_t>(a[i]) * v;
    sb += static_cast<int32_t>(b[i]) * v;
  }
  *da = sa;
  *db = sb;
}

inline __attribute__((always_inline)) int32_t Dot16(const int16_t* a, const int8_t* q, size_t n) {
  int32_t s = 0;
  for (size_t i = 0; i < n; ++i) s += static_cast<int32_t>(a[i]) * q[i];
  return s;
}

int32_t SquaredLength(const int16_t* z, size_t n) {
  int32_t s = 0;
  for (size_t i = 0; i < n; ++i) s += static_cast<int32_t>(z[i]) * z[i];
  return s;
}

// The coarse pass over prototypes first .. last: candidates gather in `shortList`; whenever it
// holds 2 * kShortList, it is cut back to the nearest kShortList, whose farthest then bounds what
// may enter, so most prototypes cost one comparison beyond their distances.
struct CoarsePass {
  const int8_t* protos;
  const float* weights;
  const int32_t* protoLengths;  // each prototype's squared length over the coarse dimensions
  const int32_t* protoSums;     // each prototype's sum over the coarse dimensions
  size_t stride, coarseDim;     // stride: from one prototype's row to the next
  const int16_t* z;             // the first reading
  const int16_t* second;        // the second reading, or null
  int32_t zLength, secondLength;
  float secondPenalty;
  // Each reading less its smallest coarse value (`zLow`, `secondLow`) as bytes, where every
  // reading spans at most 255 over the coarse dimensions; else null. bytesBelow128: they span
  // at most 127.
  const uint8_t* zBytes;
  const uint8_t* secondBytes;
  int32_t zLow, secondLow;
  bool bytesBelow128;
  std::vector<uint64_t>* shortList;  // ShortListEntry each
  float* bound;
};

// A distance and its prototype as one number that orders as the pair (distance, prototype)
// does: distances are never negative, and such floats order as their bits. The cut, a selection
// over a few hundred of them, then compares single integers.
inline uint64_t ShortListEntry(float d, size_t p) {
  uint32_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return static_cast<uint64_t>(bits) << 32 | static_cast<uint32_t>(p);
}

inline float EntryDistance(uint64_t entry) {
  const uint32_t bits = static_cast<uint32_t>(entry >> 32);
  float d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void CutShortList(const CoarsePass& pass) {
  auto& list = *pass.shortList;
  std::nth_element(list.begin(), list.begin() + (kShortList - 1), list.end());
  list.resize(kShortList);
  *pass.bound = EntryDistance(list[kShortList - 1]);
}

// A prototype at distance d enters the short list unless the list's bound already excludes it.
inline __attribute__((always_inline)) void Offer(const CoarsePass& pass, float d, size_t p) {
  if (d >= *pass.bound) return;
  pass.shortList->push_back(ShortListEntry(d, p));
  if (pass.shortList->size() == 2 * kShortList) CutShortList(pass);
}

// One body, compiled once for the baseline instruction set and once for AVX2 (twice the width
// for the sums), chosen at run time.
inline __attribute__((always_inline)) void ScanBody(const CoarsePass& pass, size_t first,
                                                    size_t last, size_t coarseDim) {
  for (size_t p = first; p < last; ++p) {
    const int8_t* q = &pass.protos[p * pass.stride];
    float d;
    if (pass.second) {
      int32_t s0, s1;
      Dots(pass.z, pass.second, q, coarseDim, &s0, &s1);
      const int32_t d0 = pass.zLength - 2 * s0 + pass.protoLengths[p];
      const int32_t d1 = pass.secondLength - 2 * s1 + pass.protoLengths[p];
      d = std::min(static_cast<float>(d0), pass.secondPenalty * static_cast<float>(d1));
    } else {
      d = static_cast<float>(pass.zLength - 2 * Dot16(pass.z, q, coarseDim) + pass.protoLengths[p]);
    }
    Offer(pass, d * pass.weights[p], p);
  }
}

// The model builder's coarse dimensions as a constant: the sums then run without a remainder
// loop.
constexpr size_t kUsualCoarseDim = 96;

inline __attribute__((always_inline)) void ScanAny(const CoarsePass& pass, size_t first,
                                                   size_t last) {
  if (pass.coarseDim == kUsualCoarseDim)
    ScanBody(pass, first, last, kUsualCoarseDim);
  else
    ScanBody(pass, first, last, pass.coarseDim);
}

void Scan(const CoarsePass& pass, size_t first, size_t last) {
  ScanAny(pass, first, last);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void ScanAvx2(const CoarsePass& pass, size_t first, size_t last) {
  ScanAny(pass, first, last);
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

// The byte passes are compiled under GCC's target pragmas, which the fuzzing build's clang lacks;
// there the 16-bit passes serve.
#if !defined(__clang__)
#define SCRECOG_BYTE_PASSES 1

// The usual coarse dimensions with byte dot products, eight prototypes at a time. Each reading
// goes as its values less its smallest, u = z - low, which fit a byte: z.q = u.q + low * sum(q),
// so every distance is the same integer as in the other passes and the short list the same.
// ByteDots(u, q): the dot products of the three vectors of bytes u with the 96 bytes at q, as
// eight partial sums.
namespace vnni {
#pragma GCC push_options
#pragma GCC target("avx2,avxvnni")
// VPDPBUSD: unsigned bytes times signed bytes, summed by fours into 32 bits, without saturation.
inline __m256i ByteDots(const __m256i* u, const int8_t* q) {
  __m256i s = _mm256_dpbusd_avx_epi32(_mm256_setzero_si256(), u[0],
                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)));
  s = _mm256_dpbusd_avx_epi32(s, u[1],
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32)));
  return _mm256_dpbusd_avx_epi32(s, u[2],
                                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 64)));
}
#include "screcog_engine_bytes.inc"
#pragma GCC pop_options
}  // namespace vnni

namespace avx2 {
#pragma GCC push_options
#pragma GCC target("avx2")
// VPMADDUBSW: unsigned bytes times signed bytes, summed by twos into 16 bits with saturation,
// which the readings' bytes below 128 never reach (2 * 127 * 128 < 2^15); VPMADDWD by ones then
// sums those by twos into 32 bits.
inline __m256i BytePart(__m256i u, const int8_t* q) {
  return _mm256_madd_epi16(
      _mm256_maddubs_epi16(u, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q))),
      _mm256_set1_epi16(1));
}
inline __m256i ByteDots(const __m256i* u, const int8_t* q) {
  return _mm256_add_epi32(_mm256_add_epi32(BytePart(u[0], q), BytePart(u[1], q + 32)),
                          BytePart(u[2], q + 64));
}
#include "screcog_engine_bytes.inc"
#pragma GCC pop_options
}  // namespace avx2

bool HasVnni() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avxvnni");
}
#endif  // !__clang__
#endif

std::atomic<CoarseVariant> g_widestAllowed{CoarseVariant::kVnni};

#if defined(__x86_64__) || defined(__i386__)
// Whether the AVX2 bodies of the projections and the full comparisons may run.
bool Avx2Allowed() {
  static const bool avx2 = HasAvx2();
  return avx2 && g_widestAllowed.load(std::memory_order_relaxed) >= CoarseVariant::kAvx2;
}
#endif

void ScanPrototypes(const CoarsePass& pass, size_t first, size_t last) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = HasAvx2();
  const CoarseVariant widest = g_widestAllowed.load(std::memory_order_relaxed);
#ifdef SCRECOG_BYTE_PASSES
  static const bool vnni = HasVnni();
  if (pass.zBytes && pass.coarseDim == kUsualCoarseDim) {
    if (vnni && widest >= CoarseVariant::kVnni) return vnni::Scan(pass, first, last);
    if (avx2 && widest >= CoarseVariant::kAvx2Bytes && pass.bytesBelow128)
      return avx2::Scan(pass, first, last);
  }
#endif
  if (avx2 && widest >= CoarseVariant::kAvx2) return ScanAvx2(pass, first, last);
#endif
  Scan(pass, first, last);
}

// Float sums in eight partial sums, so that the compiler can vectorise them (it keeps the order
// of a single sum).
template <typename T>
inline __attribute__((always_inline)) float Dot(const T* a, const float* b, size_t n) {
  float part[8] = {};
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    for (size_t j = 0; j < 8; ++j) part[j] += static_cast<float>(a[i + j]) * b[i + j];
  float sum = 0;
  for (; i < n; ++i) sum += static_cast<float>(a[i]) * b[i];
  for (float p : part) sum += p;
  return sum;
}

// Column-major copy of a rows x cols row-major matrix.
std::vector<float> Transposed(const std::vector<float>& m, size_t rows, size_t cols) {
  std::vector<float> t(rows * cols);
  for (size_t r = 0; r < rows; ++r)
    for (size_t c = 0; c < cols; ++c) t[c * rows + r] = m[r * cols + c];
  return t;
}

// z (dim values) += the projection of features - base, byFeature column-major. Two bodies, for
// the baseline instruction set and for AVX2, chosen at run time: each value gets the same
// multiplications and additions in the same order either way, so the readings are the same to the
// last bit. z is summed a block at a time, held in registers while every feature passes, instead
// of being loaded and stored again for each.
template <size_t N>
void ProjectBlock(const float* byFeature, size_t dim, const float* features, const float* base,
                  float* __restrict z) {
  float sum[N];
  std::memcpy(sum, z, sizeof sum);
  for (size_t i = 0; i < kFeatureDim; ++i) {
    const float fi = features[i] - base[i];
    if (fi == 0) continue;
    const float* column = &byFeature[i * dim];
    for (size_t d = 0; d < N; ++d) sum[d] += fi * column[d];
  }
  std::memcpy(z, sum, sizeof sum);
}

void Project(const float* byFeature, size_t dim, const float* features, const float* base,
             float* z) {
  size_t from = 0;
  for (; from + 32 <= dim; from += 32)
    ProjectBlock<32>(byFeature + from, dim, features, base, z + from);
  for (; from < dim; ++from) ProjectBlock<1>(byFeature + from, dim, features, base, z + from);
}

#if defined(__x86_64__) || defined(__i386__)
// Up to eight registers of eight values: 64 at a time.
template <size_t kRegisters>
__attribute__((target("avx2"), always_inline)) inline void ProjectBlockAvx2(
    const float* byFeature, size_t dim, const float* features, const float* base, float* z) {
  __m256 sum[kRegisters];
  for (size_t r = 0; r < kRegisters; ++r) sum[r] = _mm256_loadu_ps(z + 8 * r);
  for (size_t i = 0; i < kFeatureDim; ++i) {
    const float fi = features[i] - base[i];
    if (fi == 0) continue;
    const __m256 f = _mm256_set1_ps(fi);
    const float* column = &byFeature[i * dim];
    for (size_t r = 0; r < kRegisters; ++r)
      sum[r] = _mm256_add_ps(sum[r], _mm256_mul_ps(f, _mm256_loadu_ps(column + 8 * r)));
  }
  for (size_t r = 0; r < kRegisters; ++r) _mm256_storeu_ps(z + 8 * r, sum[r]);
}

__attribute__((target("avx2"))) void ProjectAvx2(const float* byFeature, size_t dim,
                                                 const float* features, const float* base,
                                                 float* z) {
  size_t from = 0;
  for (; from + 64 <= dim; from += 64)
    ProjectBlockAvx2<8>(byFeature + from, dim, features, base, z + from);
  for (; from + 32 <= dim; from += 32)
    ProjectBlockAvx2<4>(byFeature + from, dim, features, base, z + from);
  for (; from + 8 <= dim; from += 8)
    ProjectBlockAvx2<1>(byFeature + from, dim, features, base, z + from);
  for (; from < dim; ++from) ProjectBlock<1>(byFeature + from, dim, features, base, z + from);
}
#endif

// A reading's squared distance from a prototype over all dim values: its first cdim at coarse,
// the rest at rest. Integers, so the AVX2 body chosen at run time gives the same sums.
inline __attribute__((always_inline)) int32_t FullDistanceBody(const int16_t* z,
                                                               const int8_t* coarse,
                                                               const int8_t* rest, size_t cdim,
                                                               size_t dim) {
  return Distance(z, coarse, 0, cdim) + Distance(z + cdim, rest, 0, dim - cdim);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) int32_t FullDistanceAvx2(const int16_t* z, const int8_t* coarse,
                                                         const int8_t* rest, size_t cdim,
                                                         size_t dim) {
  return FullDistanceBody(z, coarse, rest, cdim, dim);
}
#endif

int32_t FullDistance(const int16_t* z, const int8_t* coarse, const int8_t* rest, size_t cdim,
                     size_t dim) {
#if defined(__x86_64__) || defined(__i386__)
  if (Avx2Allowed()) return FullDistanceAvx2(z, coarse, rest, cdim, dim);
#endif
  return FullDistanceBody(z, coarse, rest, cdim, dim);
}

// How far a reading (zf) lies from a prototype of its class in the main space: the squared
// departure less kExplainedWeight times what explains it: the step along `turn` that brings the
// writing nearest (within bounds) and the part the class's own directions of variation forgive.
// dev: dim values of room.
struct Departure {
  const float* turn;
  float turnLength;
  const int8_t* directions;  // rank rows of sdim values
  const float* directionScale;
  size_t rank, sdim, dim;
  float scale;  // of the prototype's values
};

inline __attribute__((always_inline)) float DepartureBody(const Departure& m, const float* zf,
                                                          const int8_t* proto, float* dev) {
  for (size_t d = 0; d < m.dim; ++d) dev[d] = zf[d] - m.scale * proto[d];
  const float plain = Dot(dev, dev, m.dim);
  float sq = plain;
  if (m.turnLength > 0) {
    const float steps =
        std::max(-kTurnSteps,
                 std::min(kTurnSteps, -Dot(dev, m.turn, m.dim) / ((1 + kTurnCost) * m.turnLength)));
    for (size_t d = 0; d < m.dim; ++d) dev[d] += steps * m.turn[d];
    sq = Dot(dev, dev, m.dim);
  }
  float forgiven = 0;
  for (size_t j = 0; j < m.rank; ++j) {
    const float t = m.directionScale[j] * Dot(&m.directions[j * m.sdim], dev, m.sdim);
    forgiven += t * t;
  }
  const float explained = plain - (sq - forgiven);
  return std::max(0.0f, plain - kExplainedWeight * explained);
}

// |z - scale * proto|^2 over n values.
inline __attribute__((always_inline)) float SquaredDepartureBody(const float* z,
                                                                 const int8_t* proto, float scale,
                                                                 size_t n, float* dev) {
  for (size_t k = 0; k < n; ++k) dev[k] = z[k] - scale * proto[k];
  return Dot(dev, dev, n);
}

// Both compiled for the baseline instruction set and for AVX2, chosen at run time; the same
// operations in the same order either way (the dot products keep eight partial sums), so the
// distances are the same to the last bit.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) float DepartureAvx2(const Departure& m, const float* zf,
                                                    const int8_t* proto, float* dev) {
  return DepartureBody(m, zf, proto, dev);
}

__attribute__((target("avx2"))) float SquaredDepartureAvx2(const float* z, const int8_t* proto,
                                                           float scale, size_t n, float* dev) {
  return SquaredDepartureBody(z, proto, scale, n, dev);
}
#endif

float DepartureFrom(const Departure& m, const float* zf, const int8_t* proto, float* dev) {
#if defined(__x86_64__) || defined(__i386__)
  if (Avx2Allowed()) return DepartureAvx2(m, zf, proto, dev);
#endif
  return DepartureBody(m, zf, proto, dev);
}

float SquaredDeparture(const float* z, const int8_t* proto, float scale, size_t n, float* dev) {
#if defined(__x86_64__) || defined(__i386__)
  if (Avx2Allowed()) return SquaredDepartureAvx2(z, proto, scale, n, dev);
#endif
  return SquaredDepartureBody(z, proto, scale, n, dev);
}

void AddProjection(const std::vector<float>& byFeature, size_t dim, const float* features,
                   const float* base, float* z) {
#if defined(__x86_64__) || defined(__i386__)
  if (Avx2Allowed()) return ProjectAvx2(byFeature.data(), dim, features, base, z);
#endif
  Project(byFeature.data(), dim, features, base, z);
}

}  // namespace

Engine::Engine(ModelData model)
    : m_model(std::move(model)),
      m_projectionByFeature(Transposed(m_model.projection, m_model.dim, m_model.featureDim)),
      m_handsByFeature(Transposed(m_model.handsProjection, m_model.handsDim, m_model.featureDim)) {
  // Prototypes grouped by their class's kind, in the order of the kinds: the coarse pass then
  // runs over the allowed groups without asking each prototype.
  const size_t protoCount = m_model.protoClass.size(), dim = m_model.dim;
  auto kindOf = [&](size_t p) { return m_model.classes[m_model.protoClass[p]].kind; };
  std::vector<uint32_t> order(protoCount);
  for (size_t p = 0; p < protoCount; ++p) order[p] = static_cast<uint32_t>(p);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return kindOf(a) < kindOf(b); });
  std::vector<uint16_t> protoClass(protoCount);
  std::vector<float> protoWeight(protoCount);
  for (size_t i = 0; i < protoCount; ++i) {
    protoClass[i] = m_model.protoClass[order[i]];
    protoWeight[i] = m_model.protoWeight[order[i]];
  }
  // The table itself, in place and cycle by cycle so that it is never held twice, in the new
  // order and in two blocks: first every prototype's coarse dimensions, then the rest of each.
  // The coarse pass then reads nothing but its own dimensions, one row after the other. It moves
  // pieces of the rows, as wide as both blocks' rows divide.
  const size_t cdim = m_model.coarseDim, piece = std::gcd(dim, cdim);
  const size_t rowPieces = dim / piece, coarsePieces = cdim / piece;
  std::vector<uint32_t> newRow(protoCount);
  for (size_t i = 0; i < protoCount; ++i) newRow[order[i]] = static_cast<uint32_t>(i);
  auto target = [&](size_t at) {
    const size_t row = newRow[at / rowPieces], k = at % rowPieces;
    return k < coarsePieces
               ? row * coarsePieces + k
               : protoCount * coarsePieces + row * (rowPieces - coarsePieces) + (k - coarsePieces);
  };
  std::vector<int8_t> carried(piece), held(piece);
  std::vector<char> placed(protoCount * rowPieces);
  for (size_t start = 0; start < placed.size(); ++start) {
    if (placed[start]) continue;
    std::copy_n(&m_model.protos[start * piece], piece, carried.data());
    for (size_t at = target(start);; at = target(at)) {
      int8_t* there = &m_model.protos[at * piece];
      std::copy_n(there, piece, held.data());
      std::copy_n(carried.data(), piece, there);
      placed[at] = 1;
      if (at == start) break;
      carried.swap(held);
    }
  }
  m_model.protoClass = std::move(protoClass);
  m_model.protoWeight = std::move(protoWeight);
  for (size_t p = 0; p < protoCount; ++p) {
    const uint8_t kind = kindOf(p);
    if (m_kindFirst[kind] == m_kindLast[kind]) m_kindFirst[kind] = p;
    m_kindLast[kind] = p + 1;
  }
  m_protoLengths.assign(protoCount, 0);
  m_protoSums.assign(protoCount, 0);
  for (size_t p = 0; p < protoCount; ++p) {
    // In locals, so that the sums vectorise.
    const int8_t* q = CoarseRow(p);
    int32_t length = 0, sum = 0;
    for (size_t d = 0; d < cdim; ++d) {
      length += q[d] * q[d];
      sum += q[d];
    }
    m_protoLengths[p] = length;
    m_protoSums[p] = sum;
  }
}

std::unique_ptr<Engine> Engine::Load(const std::string& modelPath, std::string* error) {
  std::ifstream in(modelPath, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open model file " + modelPath;
    return nullptr;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > kMaxModelBytes) {
    if (error) *error = "model file too large: " + modelPath;
    return nullptr;
  }
  if (size < 0) {
    if (error) *error = "cannot read model file " + modelPath;
    return nullptr;
  }
  // Not zero-filled first: every byte is read over.
  const size_t n = static_cast<size_t>(size);
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[n > 0 ? n : 1]);
  if (!in.read(reinterpret_cast<char*>(bytes.get()), size)) {
    if (error) *error = "cannot read model file " + modelPath;
    return nullptr;
  }
  return LoadFromMemory(bytes.get(), n, error);
}

std::unique_ptr<Engine> Engine::LoadFromMemory(const uint8_t* data, size_t size,
                                               std::string* error) {
  ModelData model;
  if (!ParseModel(data, size, &model, error)) return nullptr;
  return std::unique_ptr<Engine>(new Engine(std::move(model)));
}

Engine::Reading Engine::Read(const float* features, const float* base, std::vector<float> zf,
                             float penalty) const {
  const size_t dim = m_model.dim;
  Reading r{std::move(zf), std::vector<int16_t>(dim), penalty, features};
  AddProjection(m_projectionByFeature, dim, features, base, r.zf.data());
  // In prototype units (far outliers are clamped; they are far from every prototype either way).
  const float inv = 1 / m_model.protoScale;
  for (size_t d = 0; d < dim; ++d)
    r.z[d] =
        static_cast<int16_t>(std::lround(std::max(-1000.0f, std::min(1000.0f, r.zf[d] * inv))));
  return r;
}

CoarseVariant LimitCoarsePass(CoarseVariant widest) {
  return g_widestAllowed.exchange(widest);
}

bool CoarsePassRuns(CoarseVariant variant) {
  switch (variant) {
    case CoarseVariant::kBaseline:
      return true;
#if defined(__x86_64__) || defined(__i386__)
    case CoarseVariant::kAvx2:
      return HasAvx2();
#ifdef SCRECOG_BYTE_PASSES
    case CoarseVariant::kAvx2Bytes:
      return HasAvx2();
    case CoarseVariant::kVnni:
      return HasVnni();
#endif
#endif
    default:
      return false;
  }
}

int Engine::ClassIndex(uint16_t gbk) const {
  for (size_t c = 0; c < m_model.classes.size(); ++c)
    if (m_model.classes[c].gbk == gbk) return static_cast<int>(c);
  return -1;
}

std::shared_ptr<const PersonalPrototypes> Engine::PlacePersonal(
    const std::vector<PersonalSample>& samples) const {
  auto placed = std::make_shared<PersonalPrototypes>();
  if (samples.empty()) return placed;
  std::unordered_map<uint16_t, uint16_t> classOf;
  for (size_t c = 0; c < m_model.classes.size(); ++c)
    classOf.emplace(m_model.classes[c].gbk, static_cast<uint16_t>(c));
  const size_t dim = m_model.dim, hdim = m_model.handsDim;
  std::vector<float> f(kFeatureDim), hands(hdim);
  for (const PersonalSample& sample : samples) {
    const auto found = classOf.find(sample.gbk);
    if (found == classOf.end() || !ExtractFeatures(sample.ink, f.data())) continue;
    const Reading r = Read(f.data(), m_model.mean.data(), std::vector<float>(dim, 0.0f), 1.0f);
    placed->m_classOf.push_back(found->second);
    placed->m_strokes.push_back(
        static_cast<uint16_t>(std::min<size_t>(65535, StrokeCount(sample.ink))));
    placed->m_z.insert(placed->m_z.end(), r.zf.begin(), r.zf.end());
    std::fill(hands.begin(), hands.end(), 0.0f);
    // A model without the all-hands space has no mean there to read.
    if (hdim > 0)
      AddProjection(m_handsByFeature, hdim, f.data(), m_model.handsMean.data(), hands.data());
    placed->m_hands.insert(placed->m_hands.end(), hands.begin(), hands.end());
  }
  return placed;
}

float Engine::StrokeCost(size_t written, size_t classStrokes) const {
  const size_t side = m_model.strokeTable;
  if (side == 0 || m_model.strokeWeight <= 0) return 0;
  const size_t row = std::min(side, std::max<size_t>(1, classStrokes)) - 1;
  const size_t col = std::min(side, std::max<size_t>(1, written)) - 1;
  return m_model.strokeWeight * kStrokeCostUnit * m_model.strokeCost[row * side + col];
}

std::vector<Candidate> Engine::Rank(const Ink& ink, int range, bool rare, size_t maxCount,
                                    const PersonalPrototypes* personal) const {
  std::vector<Candidate> out;
  if (maxCount == 0) return out;
  std::vector<float> f(kFeatureDim), reversed(kFeatureDim);
  const int readingCount = ExtractFeatureReadings(ink, f.data(), reversed.data());
  if (readingCount == 0) return out;

  const size_t dim = m_model.dim;
  // The writing as written and, where it has rising strokes, with them reversed (projected as
  // its difference from the first: most features are the same); where it seems to have joins,
  // also read again with them lifted, placed as that writing would be. A prototype is as near as
  // its nearest reading, each but the first taken with its penalty. The coarse pass takes the
  // writing as written and reversed alone: joined writing as it is comes near enough to its
  // class for the short list.
  std::vector<Reading> readings{
      Read(f.data(), m_model.mean.data(), std::vector<float>(dim, 0.0f), 1.0f)};
  if (readingCount == 2)
    readings.push_back(Read(reversed.data(), f.data(), readings[0].zf, kReversedPenalty));
  Ink lifted;
  std::vector<float> liftedFeatures;
  if (LiftJoins(ink, &lifted) > 0) {
    liftedFeatures.resize(kFeatureDim);
    ExtractFeatures(lifted, liftedFeatures.data());
    readings.push_back(Read(liftedFeatures.data(), f.data(), readings[0].zf, kLiftedPenalty));
  }
  const int16_t* z = readings[0].z.data();
  const Reading* second = readingCount == 2 ? &readings[1] : nullptr;

  // Coarse pass on the leading (most discriminating) dimensions over every allowed prototype, both
  // readings at once: each prototype is fetched from memory and widened once for both, which
  // costs more than the sums.
  std::vector<uint64_t> coarse;
  coarse.reserve(2 * kShortList);
  float bound = std::numeric_limits<float>::max();
  const size_t cdim = m_model.coarseDim;
  // The readings as bytes for the byte dot products, where each spans at most 255.
  alignas(32) uint8_t bytes[2][kUsualCoarseDim];
  int32_t lows[2] = {};
  bool asBytes = cdim == kUsualCoarseDim, below128 = true;
  for (size_t r = 0; r < (second ? 2u : 1u) && asBytes; ++r) {
    const int16_t* v = readings[r].z.data();
    const auto [low, high] = std::minmax_element(v, v + cdim);
    asBytes = *high - *low <= 255;
    below128 = below128 && *high - *low <= 127;
    lows[r] = *low;
    for (size_t d = 0; d < cdim && asBytes; ++d) bytes[r][d] = static_cast<uint8_t>(v[d] - *low);
  }
  const CoarsePass pass{CoarseRow(0),
                        m_model.protoWeight.data(),
                        m_protoLengths.data(),
                        m_protoSums.data(),
                        cdim,
                        cdim,
                        z,
                        second ? second->z.data() : nullptr,
                        SquaredLength(z, cdim),
                        second ? SquaredLength(second->z.data(), cdim) : 0,
                        second ? second->penalty : 1.0f,
                        asBytes ? bytes[0] : nullptr,
                        asBytes && second ? bytes[1] : nullptr,
                        lows[0],
                        lows[1],
                        below128,
                        &coarse,
                        &bound};
  for (uint8_t kind = kCommonHanzi; kind <= kLetter; ++kind)
    if (Allowed(kind, range, rare)) ScanPrototypes(pass, m_kindFirst[kind], m_kindLast[kind]);
  if (coarse.size() > kShortList) CutShortList(pass);
  if (coarse.empty()) return out;

  // Full comparison; a class is as near as its nearest (weighted) prototype.
  std::vector<std::pair<float, uint32_t>> fine;  // distance, prototype
  fine.reserve(coarse.size());
  for (const uint64_t entry : coarse) {
    const auto p = static_cast<uint32_t>(entry);
    float d = std::numeric_limits<float>::max();
    for (const Reading& r : readings)
      d = std::min(d, r.penalty * static_cast<float>(FullDistance(r.z.data(), CoarseRow(p),
                                                                  RestRow(p), cdim, dim)));
    fine.emplace_back(m_model.protoWeight[p] * d, p);
  }
  std::sort(fine.begin(), fine.end());
  const float scale = m_model.protoScale;
  std::vector<std::pair<float, uint16_t>> ranked;  // class distance in feature units, class
  // The writing in the all-hands space, one point for each reading.
  std::vector<std::vector<float>> zh;
  if (m_model.subspaceRank == 0 && m_model.handsDim == 0) {
    std::vector<char> seen(m_model.classes.size());
    for (const auto& [d, p] : fine) {
      const uint16_t c = m_model.protoClass[p];
      if (seen[c]) continue;
      seen[c] = 1;
      ranked.emplace_back(d * scale * scale, c);
      if (ranked.size() == kMaxCandidates) break;
    }
  } else {
    // The nearest classes again, each departure from a prototype measured with its class's own
    // directions of variation, along which part of it is forgiven.
    std::vector<int> slot(m_model.classes.size(), -1);
    for (const auto& entry : fine) {
      const uint16_t c = m_model.protoClass[entry.second];
      if (slot[c] >= 0) continue;
      if (ranked.size() == kRerank) break;
      slot[c] = static_cast<int>(ranked.size());
      ranked.emplace_back(std::numeric_limits<float>::max(), c);
    }
    const size_t rank = m_model.subspaceRank, sdim = m_model.subspaceDim;
    std::vector<float> turned(kFeatureDim), turn(dim, 0.0f);
    TurnedFeatures(f.data(), kTurnStep, turned.data());
    AddProjection(m_projectionByFeature, dim, turned.data(), f.data(), turn.data());
    Departure departure{
        turn.data(), Dot(turn.data(), turn.data(), dim), nullptr, nullptr, rank, sdim, dim, scale};
    std::vector<float> dev(dim);
    std::vector<int8_t> proto(dim);
    for (const auto& entry : fine) {
      const uint32_t p = entry.second;
      const uint16_t c = m_model.protoClass[p];
      if (slot[c] < 0) continue;
      std::copy_n(CoarseRow(p), cdim, proto.data());
      std::copy_n(RestRow(p), dim - cdim, proto.data() + cdim);
      float& best = ranked[static_cast<size_t>(slot[c])].first;
      departure.directions = m_model.subspace.data() + c * rank * sdim;
      departure.directionScale = m_model.subspaceScale.data() + c * rank;
      for (const Reading& r : readings)
        best = std::min(best, r.penalty * m_model.protoWeight[p] *
                                  DepartureFrom(departure, r.zf.data(), proto.data(), dev.data()));
    }
    std::sort(ranked.begin(), ranked.end());
    // Ordered anew with the distance in the all-hands space added (as near as the nearer
    // reading there too).
    const size_t hdim = m_model.handsDim;
    if (hdim > 0) {
      zh.assign(readings.size(), std::vector<float>(hdim, 0.0f));
      dev.resize(std::max(dim, hdim));
      AddProjection(m_handsByFeature, hdim, f.data(), m_model.handsMean.data(), zh[0].data());
      for (size_t r = 1; r < readings.size(); ++r) {
        zh[r] = zh[0];
        AddProjection(m_handsByFeature, hdim, readings[r].features, f.data(), zh[r].data());
      }
      for (auto& [d, c] : ranked) {
        const int8_t* proto = &m_model.handsProtos[c * hdim];
        float nearest = std::numeric_limits<float>::max();
        for (size_t r = 0; r < zh.size(); ++r)
          nearest = std::min(nearest, readings[r].penalty * SquaredDeparture(zh[r].data(), proto,
                                                                             m_model.handsScale,
                                                                             hdim, dev.data()));
        d += m_model.handsWeight * nearest;
      }
      std::sort(ranked.begin(), ranked.end());
    }
  }
  // How many strokes the writing has against how many each class's template has: the features
  // compare directions wherever they lie and do not see the count.
  const size_t written = StrokeCount(ink);
  if (m_model.strokeTable > 0 && m_model.strokeWeight > 0) {
    for (auto& [d, c] : ranked) d += StrokeCost(written, m_model.classes[c].strokes);
    std::sort(ranked.begin(), ranked.end());
  }
  // The user's own samples: each is one more prototype of its character, compared in the main
  // space in full (nothing is forgiven along the class's directions: it is this very hand) and in
  // the all-hands space with the sample itself in place of the class's mean. A class is as near
  // as its nearest prototype of either kind. A taught character counts whatever its rarity.
  const bool withRarity = !rare && m_model.rarityWeight > 0;
  const float perUnit = m_model.rarityWeight * kRarityUnit;
  std::vector<char> taught;  // classes now as near as a personal sample
  if (personal && personal->Count() > 0) {
    taught.assign(m_model.classes.size(), 0);
    // A sample no nearer than the model's maxCount-th class cannot be among the candidates: its
    // distance is summed in steps, and a sample stops as soon as it reaches that bound.
    float bound = std::numeric_limits<float>::max();
    if (ranked.size() >= maxCount) {
      std::vector<float> finals;
      for (const auto& [d, c] : ranked)
        finals.push_back(withRarity ? d + perUnit * m_model.classes[c].rarity : d);
      std::nth_element(finals.begin(), finals.begin() + (maxCount - 1), finals.end());
      bound = finals[maxCount - 1];
    }
    const size_t hdim = zh.empty() ? 0 : m_model.handsDim;
    std::vector<float> diff(std::max(dim, hdim));
    auto distance = [&diff](const float* a, const float* b, size_t n, float limit) {
      float sum = 0;
      for (size_t from = 0; from < n && sum < limit; from += 32) {
        const size_t to = std::min(n, from + 32);
        for (size_t k = from; k < to; ++k) diff[k] = a[k] - b[k];
        sum += Dot(&diff[from], &diff[from], to - from);
      }
      return sum;
    };
    for (size_t i = 0; i < personal->Count(); ++i) {
      const uint16_t c = personal->m_classOf[i];
      if (!Allowed(m_model.classes[c].kind, range, true)) continue;
      const float* zp = &personal->m_z[i * dim];
      float d = std::numeric_limits<float>::max();
      for (const Reading& r : readings)
        d = std::min(d, r.penalty * distance(r.zf.data(), zp, dim, bound / r.penalty));
      if (d >= bound) continue;
      if (hdim > 0) {
        const float* hp = &personal->m_hands[i * hdim];
        float nearest = std::numeric_limits<float>::max();
        for (size_t r = 0; r < zh.size(); ++r)
          nearest =
              std::min(nearest, readings[r].penalty * distance(zh[r].data(), hp, hdim,
                                                               std::numeric_limits<float>::max()));
        d += m_model.handsWeight * nearest;
      }
      // Counted as written when it was taught: it is this hand's count for the character.
      d += StrokeCost(written, personal->m_strokes[i]);
      if (d >= bound) continue;
      auto entry = std::find_if(ranked.begin(), ranked.end(),
                                [c](const std::pair<float, uint16_t>& e) { return e.second == c; });
      if (entry == ranked.end()) {
        ranked.emplace_back(d, c);
      } else if (d < entry->first) {
        entry->first = d;
      } else {
        continue;
      }
      taught[c] = 1;
    }
    std::sort(ranked.begin(), ranked.end());
  }
  // A commoner character comes before a rarer one that fits about as well, unless the user asks
  // for the rare ones.
  if (withRarity) {
    for (auto& [d, c] : ranked)
      if (taught.empty() || !taught[c]) d += perUnit * m_model.classes[c].rarity;
    std::sort(ranked.begin(), ranked.end());
  }
  if (ranked.size() > maxCount) ranked.resize(maxCount);
  for (const auto& [d, c] : ranked) {
    const ClassInfo& info = m_model.classes[c];
    out.push_back({info.gbk, info.unicode, d});
  }
  return out;
}

int Engine::Recognize(const int16_t* points, size_t pairLimit, int range, bool rare, char* result,
                      size_t resultSize, const PersonalPrototypes* personal) const {
  if (!result || resultSize == 0) return 0;
  result[0] = 0;
  const size_t room = std::min(kMaxCandidates, (resultSize - 1) / 2);
  if (room == 0) return 0;
  const Ink ink = ParsePointBuffer(points, pairLimit);
  const std::vector<Candidate> ranked = Rank(ink, range, rare, room, personal);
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
