#include "screcog_features.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace screcog {

Ink ParsePointBuffer(const int16_t* points, size_t pairLimit) {
  Ink ink;
  if (!points) return ink;
  Stroke current;
  for (size_t i = 0; i < pairLimit; ++i) {
    const int16_t x = points[2 * i];
    const int16_t y = points[2 * i + 1];
    if (x == -1 && (y == 0 || y == -1)) {
      if (!current.empty()) ink.push_back(std::move(current));
      current.clear();
      if (y == -1) return ink;
      continue;
    }
    current.push_back({static_cast<float>(x), static_cast<float>(y)});
  }
  // No terminator within the buffer: keep what was written.
  if (!current.empty()) ink.push_back(std::move(current));
  return ink;
}

size_t StrokeCount(const Ink& ink) {
  size_t n = 0;
  for (const Stroke& s : ink) n += s.empty() ? 0 : 1;
  return n;
}

namespace {

constexpr float kPi = 3.14159265358979f;
// Grid points cover the central +-2 sigma of the ink in both axes.
constexpr float kGridSpan = 1.0f;
// Long segments are spread along their length so that point density does not matter, in pieces
// of about half the fine grid's blur (a sum of Gaussians that close together is as smooth as the
// line they stand for).
constexpr float kPieceLength = 0.04f;
// A pen-down with no movement still leaves a mark (a dot); it is drawn as a short falling stroke.
constexpr float kDotLength = 0.05f;
// The pen-up moves also count, at this share of ink's weight, where the writing is centred, sized
// and deslanted: a join carries such a move into the ink, so without them every join moves the
// character and makes it look smaller (its inner ink lowers the spread) against its separately
// written self. Less than full weight keeps writing whose strokes come in an unusual order, and
// whose moves therefore differ, close to the usual order.
constexpr double kPenUpPlacing = 0.7;
// Slant is taken out only partly: some characters lean by nature.
constexpr float kDeslant = 0.75f;
// Rotation is read off the near-horizontal strokes: most characters have several, and slant,
// which tilts the verticals, leaves them alone. Chords shorter than this share of the ink's
// size are pixel and tremor noise.
constexpr double kChordShare = 0.06;
// A run of points is straight while none lies further from its chord than this (pixels, and a
// share of the chord's length).
constexpr double kStraightPixels = 2.0;
constexpr double kStraightShare = 0.05;
// A run ends after this many points even when it goes on straight, so that a stroke of thousands
// of points costs no more than a few passes over them.
constexpr size_t kStraightRunPoints = 48;
constexpr double kHorizontalWithin = 30 * kPi / 180;
constexpr double kHorizontalNear = 14 * kPi / 180;
// Below this share of the ink the horizontals are too few to trust fully.
constexpr double kHorizontalShare = 0.15;
// A stroke runs level as a whole (a horizontal, even turned a good deal) when its ends lie
// within this angle of level.
constexpr double kLevelStroke = 25 * kPi / 180;
constexpr double kMaxRotation = 20 * kPi / 180;
// Downward runs this near upright are the verticals whose lean tells a turn of the whole
// writing from horizontals sheared on their own.
constexpr double kVerticalWithin = 25 * kPi / 180;
// Horizontals rise a little to the right by nature (the templates' by about 7 degrees, a
// printed sans-serif face's not at all): the writing is turned back towards a slight rise, and a
// tilt within a few degrees of that is left alone, as the model has learned it and its estimate
// is mostly noise.
constexpr double kNaturalTilt = -4 * kPi / 180;
constexpr double kTiltLeft = 4 * kPi / 180;

// exp(-(v - c_i)^2 / 2 sigma^2) at the centres c_i = c_0 + i h of plane set S's grid, cut to zero
// beyond 3 sigma. Written as a * r^i * q_i, so that a row costs two exponentials instead of one per
// centre (in double: r^i and a may lie far outside float range for ink far off the grid).
template <int S>
void GaussianRow(float v, float* out) {
  constexpr int kN = kPlaneSets[S].grid;
  constexpr float kStep = kGridSpan / kN;
  constexpr float kSigma = kPlaneSets[S].sigma * kStep;
  constexpr double kInv = 1.0 / (2.0 * kSigma * kSigma);
  constexpr double kFirst = -kGridSpan / 2 + 0.5 * kStep;
  static const auto q = [] {
    std::array<double, kN> t{};
    for (int i = 0; i < kN; ++i) t[i] = std::exp(-double(i) * i * kStep * kStep * kInv);
    return t;
  }();
  const double u = v - kFirst;
  const double r = std::exp(2 * u * kStep * kInv);
  double a = std::exp(-u * u * kInv);
  for (int i = 0; i < kN; ++i) {
    const double d = u - i * double(kStep);
    out[i] = d * d * kInv < 9 ? static_cast<float>(a * q[i]) : 0.0f;
    a *= r;
  }
}

int ReadLevelled(const Ink& ink, float* features, float* reversedFeatures);

// The pieces of one segment, each spread over plane set S's grid around it into two neighbouring
// direction planes. One body, compiled once for the baseline instruction set and once for AVX2,
// chosen at run time: each value is worked out by the same operations either way, so the features
// are the same to the last bit.
template <int S>
inline __attribute__((always_inline)) void SplatPiecesBody(float* p0, float* p1, float x0, float y0,
                                                           float dx, float dy, int pieces, float w0,
                                                           float w1) {
  constexpr int kN = kPlaneSets[S].grid;
  // A piece reaches only the grid points within 3 sqrt(2) sigma of it, so a run of kW columns
  // holds all that a row takes: the whole row where it is a power of two of up to eight, else
  // eight columns from the first one reached (one AVX2 register), element by element the same
  // arithmetic.
  constexpr int kW = (kN & (kN - 1)) == 0 && kN <= 8 ? kN : 8;
  static_assert(kW == kN || 2 * 4.2427f * kPlaneSets[S].sigma <= kW,
                "a row's reach fits the run of columns");
  typedef float Row __attribute__((vector_size(kW * sizeof(float))));
  for (int p = 0; p < pieces; ++p) {
    const float t = (p + 0.5f) / pieces;
    float wx[kN], wy[kN];
    GaussianRow<S>(x0 + dx * t, wx);
    GaussianRow<S>(y0 + dy * t, wy);
    int c0 = 0;
    while (c0 < kN - kW && wx[c0] == 0) ++c0;
    Row across;
    std::memcpy(&across, wx + c0, sizeof across);
    for (int j = 0; j < kN; ++j) {
      if (wy[j] == 0) continue;
      const Row w = across * wy[j];
      float* r0 = p0 + j * kN + c0;
      float* r1 = p1 + j * kN + c0;
      Row a, b;
      std::memcpy(&a, r0, sizeof a);
      std::memcpy(&b, r1, sizeof b);
      a += w0 * w;
      b += w1 * w;
      std::memcpy(r0, &a, sizeof a);
      std::memcpy(r1, &b, sizeof b);
    }
  }
}

template <int S>
void SplatPieces(float* p0, float* p1, float x0, float y0, float dx, float dy, int pieces, float w0,
                 float w1) {
  SplatPiecesBody<S>(p0, p1, x0, y0, dx, dy, pieces, w0, w1);
}

#if defined(__x86_64__) || defined(__i386__)
template <int S>
__attribute__((target("avx2"))) void SplatPiecesAvx2(float* p0, float* p1, float x0, float y0,
                                                     float dx, float dy, int pieces, float w0,
                                                     float w1) {
  SplatPiecesBody<S>(p0, p1, x0, y0, dx, dy, pieces, w0, w1);
}
#endif

using SplatFunction = void (*)(float*, float*, float, float, float, float, int, float, float);

template <int S>
SplatFunction ChooseSplat() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return SplatPiecesAvx2<S>;
#endif
  return SplatPieces<S>;
}

struct Accumulator {
  float* planes;  // each plane set's kDirections x grid x grid, one set after the other

  void AddInk(float x0, float y0, float x1, float y1) { Add(x0, y0, x1, y1, false); }
  void AddPenUp(float x0, float y0, float x1, float y1) { Add(x0, y0, x1, y1, true); }

  void Add(float x0, float y0, float x1, float y1, bool penUp) {
    AddToSets(x0, y0, x1, y1, penUp, std::make_integer_sequence<int, kPlaneSetCount>());
  }

  template <int... S>
  void AddToSets(float x0, float y0, float x1, float y1, bool penUp,
                 std::integer_sequence<int, S...>) {
    (AddToSet<S>(x0, y0, x1, y1, penUp ? kPlaneSets[S].penUp : kPlaneSets[S].ink), ...);
  }

  template <int S>
  void AddToSet(float x0, float y0, float x1, float y1, float weight) {
    static const SplatFunction splat = ChooseSplat<S>();
    if (weight <= 0) return;
    const float dx = x1 - x0, dy = y1 - y0;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    float a = std::atan2(dy, dx) / (kPi / 4);
    if (a < 0) a += 8;
    int d0 = static_cast<int>(a);
    const float frac = a - d0;
    d0 &= 7;
    const int d1 = (d0 + 1) & 7;
    const int pieces = std::min(200, std::max(1, static_cast<int>(std::ceil(len / kPieceLength))));
    const float pieceWeight = weight * len / pieces;
    constexpr int kN = kPlaneSets[S].grid;
    float* set = planes + PlaneSetOffset(S);
    splat(set + d0 * kN * kN, set + d1 * kN * kN, x0, y0, dx, dy, pieces, pieceWeight * (1 - frac),
          pieceWeight * frac);
  }
};

}  // namespace

namespace {

// Whether the way from `from` to `to` rises to the right as a rising stroke does.
bool Rises(const Point& from, const Point& to) {
  // The slope bounds as tangents, y growing downwards.
  static const float lo = std::tan(kRisingFrom * kPi / 180), hi = std::tan(kRisingTo * kPi / 180);
  const float run = to.x - from.x;
  const float rise = from.y - to.y;
  return run > 0 && rise >= lo * run && rise <= hi * run;
}

}  // namespace

bool IsRising(const Stroke& stroke) {
  return !stroke.empty() && Rises(stroke.front(), stroke.back());
}

namespace {

// The longer side of the box around the ink's points (0 for none or a single point).
double InkSize(const Ink& ink) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Stroke& s : ink)
    for (const Point& p : s) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  return std::max(0.0f, std::max(x1 - x0, y1 - y0));
}

}  // namespace

namespace {

// The straight runs of every stroke as chords: their angle and length. Points are whole pixels,
// so a short chord's angle is coarse (a 4-pixel chord turned by 12 degrees mostly reads level);
// a run as long as it stays straight measures a stroke's lean to a degree or two even in a small
// box. Runs shorter than `step` count only in *total, the length of all runs.
struct Chord {
  double angle, length;
  size_t stroke;
  bool level;      // its stroke runs level as a whole
  bool rightward;  // it runs to the right (or straight down)
};

std::vector<Chord> StraightChords(const Ink& ink, double step, double* total) {
  std::vector<Chord> chords;
  *total = 0;
  for (const Stroke& s : ink) {
    const auto straight = [&s](size_t a, size_t b) {
      const double dx = s[b].x - s[a].x, dy = s[b].y - s[a].y;
      const double len = std::sqrt(dx * dx + dy * dy);
      for (size_t k = a + 1; k < b; ++k) {
        const double off = (s[k].x - s[a].x) * dy - (s[k].y - s[a].y) * dx;
        if (std::fabs(off) > (kStraightPixels + kStraightShare * len) * len) return false;
      }
      return true;
    };
    const double runX = s.back().x - s.front().x, runY = s.back().y - s.front().y;
    const bool level = std::fabs(runY) < std::tan(kLevelStroke) * std::fabs(runX);
    for (size_t from = 0; from + 1 < s.size();) {
      size_t to = from + 1;
      while (to + 1 < s.size() && to - from < kStraightRunPoints && straight(from, to + 1)) ++to;
      const double dx = s[to].x - s[from].x, dy = s[to].y - s[from].y;
      const double len = std::sqrt(dx * dx + dy * dy);
      *total += len;
      if (len >= step)
        chords.push_back(
            {std::atan2(dy, dx), len, static_cast<size_t>(&s - ink.data()), level, dx >= 0});
      from = to;
    }
  }
  return chords;
}

}  // namespace

namespace {

// The horizontals' tilt (as HorizontalTilt) and, when lean is given, the verticals' lean (as
// VerticalLean), from one pass over the straight runs.
double TiltAndLean(const Ink& ink, double* lean) {
  if (lean) *lean = 0;
  const double step = kChordShare * InkSize(ink);
  if (!(step > 0)) return 0;
  double total = 0;
  std::vector<Chord> chords = StraightChords(ink, step, &total);
  if (lean) {
    double sum = 0, w = 0;
    for (const Chord& c : chords) {
      // Downward runs within kVerticalWithin of upright; their lean clockwise on screen.
      const double off = kPi / 2 - c.angle;
      if (std::fabs(off) < kVerticalWithin) sum += off * c.length, w += c.length;
    }
    if (w > 0) *lean = -sum / w;
  }
  // Horizontals are written left to right: a flat run back to the left is a join carried from
  // one stroke's end to the next stroke's start, or a flat left-falling stroke, and leans its own
  // way, so it counts in the ink's length but not among the chords.
  chords.erase(
      std::remove_if(chords.begin(), chords.end(), [](const Chord& c) { return !c.rightward; }),
      chords.end());
  // The mean tilt of the near-horizontal chords, then again of those near that mean.
  // A flat part of a stroke that is no horizontal as a whole (a right-falling stroke's tail, a
  // tick) leans its own way: alone, it says nothing of the writing's turn.
  bool trusted = false;
  auto meanWithin = [&](double centre, double within, double* weight) {
    double sum = 0, w = 0;
    size_t first = SIZE_MAX;
    trusted = false;
    for (const Chord& c : chords)
      if (std::fabs(c.angle - centre) < within) {
        sum += c.angle * c.length, w += c.length;
        if (first == SIZE_MAX) first = c.stroke;
        trusted = trusted || c.level || c.stroke != first;
      }
    *weight = w;
    return w > 0 ? sum / w : centre;
  };
  double w = 0;
  double tilt = meanWithin(0, kHorizontalWithin, &w);
  tilt = meanWithin(tilt, kHorizontalNear, &w);
  if (!(total > 0) || w <= 0 || !trusted) return 0;
  double beyond = (tilt - kNaturalTilt) * std::min(1.0, w / (kHorizontalShare * total));
  beyond = std::max(-kMaxRotation, std::min(kMaxRotation, beyond));
  return beyond > kTiltLeft ? beyond - kTiltLeft : beyond < -kTiltLeft ? beyond + kTiltLeft : 0;
}

}  // namespace

double HorizontalTilt(const Ink& ink) {
  return TiltAndLean(ink, nullptr);
}

double VerticalLean(const Ink& ink) {
  double lean = 0;
  TiltAndLean(ink, &lean);
  return lean;
}

namespace {

// A join's corners turn by more than this, measured between chords of kJoinLook of the ink's
// size on either side of a point (shorter ones see tremor and pixel steps).
constexpr double kJoinCorner = 60 * kPi / 180;
constexpr double kJoinLook = 0.05;
// A join is at least this share of the ink's size long (a stroke's hook is shorter), and its
// path at most this much longer than its chord.
constexpr double kJoinLength = 0.12;
constexpr double kJoinStraight = 1.5;
// It runs upwards by at least this share of its length, or back to the left by this much.
constexpr double kJoinUp = 0.25;
constexpr double kJoinLeft = 0.7;

// The points of s where it turns sharply: the sharpest of each run of points turning by more
// than kJoinCorner. arc: the length of the way to each point.
std::vector<size_t> SharpCorners(const Stroke& s, const std::vector<double>& arc, double look) {
  const size_t n = s.size();
  std::vector<double> turn(n, 0);
  for (size_t i = 0, back = 0, ahead = 0; i < n; ++i) {
    while (back + 1 < i && arc[i] - arc[back + 1] >= look) ++back;
    ahead = std::max(ahead, i + 1);
    while (ahead < n && arc[ahead] - arc[i] < look) ++ahead;
    if (ahead == n || arc[i] - arc[back] < look) continue;
    const double ax = s[i].x - s[back].x, ay = s[i].y - s[back].y;
    const double bx = s[ahead].x - s[i].x, by = s[ahead].y - s[i].y;
    turn[i] = std::fabs(std::atan2(ax * by - ay * bx, ax * bx + ay * by));
  }
  std::vector<size_t> corners;
  for (size_t i = 0; i < n; ++i) {
    if (turn[i] <= kJoinCorner) continue;
    size_t sharpest = i;
    for (; i < n && turn[i] > kJoinCorner; ++i)
      if (turn[i] > turn[sharpest]) sharpest = i;
    corners.push_back(sharpest);
  }
  return corners;
}

}  // namespace

size_t LiftJoins(const Ink& ink, Ink* lifted) {
  const double size = InkSize(ink);
  if (!(size > 0)) return 0;
  // The joins first, as each one's stroke and the points of its two corners; the lifted ink is
  // made only when there are any.
  struct Join {
    size_t stroke, from, to;
  };
  std::vector<Join> joins;
  std::vector<double> arc;
  for (size_t k = 0; k < ink.size(); ++k) {
    const Stroke& s = ink[k];
    arc.assign(s.size(), 0);
    for (size_t i = 1; i < s.size(); ++i)
      arc[i] = arc[i - 1] + std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
    const std::vector<size_t> corners = SharpCorners(s, arc, kJoinLook * size);
    for (size_t c = 0; c + 1 < corners.size(); ++c) {
      const size_t a = corners[c], b = corners[c + 1];
      // The piece before was taken out.
      if (!joins.empty() && joins.back().stroke == k && joins.back().to == a) continue;
      const double dx = s[b].x - s[a].x, dy = s[b].y - s[a].y;
      const double chord = std::hypot(dx, dy);
      if (chord < kJoinLength * size || arc[b] - arc[a] > kJoinStraight * chord) continue;
      if (dy < -kJoinUp * chord || dx < -kJoinLeft * chord) joins.push_back({k, a, b});
    }
  }
  if (joins.empty()) return 0;
  Ink out;
  auto join = joins.begin();
  for (size_t k = 0; k < ink.size(); ++k) {
    const Stroke& s = ink[k];
    size_t from = 0;  // where the stroke's part still to be written out starts
    for (; join != joins.end() && join->stroke == k; ++join) {
      out.emplace_back(s.begin() + static_cast<std::ptrdiff_t>(from),
                       s.begin() + static_cast<std::ptrdiff_t>(join->from) + 1);
      from = join->to;
    }
    out.emplace_back(s.begin() + static_cast<std::ptrdiff_t>(from), s.end());
  }
  *lifted = std::move(out);
  return joins.size();
}

bool ExtractFeatures(const Ink& ink, float* features) {
  return ExtractFeatureReadings(ink, features, nullptr) > 0;
}

int ExtractFeatureReadings(const Ink& ink, float* features, float* reversedFeatures) {
  // Turned back by the tilt of its horizontals, about the origin: position is normalised away.
  double lean = 0;
  const double tilt = TiltAndLean(ink, &lean);
  if (tilt != 0) {
    // A turn of the whole writing turns its verticals as far; horizontals sheared on their own
    // (a hand whose horizontals rise) leave them upright. So the writing is turned back by as
    // much of the tilt as its verticals share, and sheared back (upright lines kept) by the rest.
    const double turn = tilt * std::max(0.0, std::min(1.0, lean / tilt));
    const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
    const float k = static_cast<float>(std::tan(tilt - turn));
    Ink level = ink;
    for (Stroke& st : level)
      for (Point& p : st) {
        const float x = c * p.x + s * p.y, y = -s * p.x + c * p.y;
        p = {x, y - k * x};
      }
    return ReadLevelled(level, features, reversedFeatures);
  }
  return ReadLevelled(ink, features, reversedFeatures);
}

namespace {

// The pen-up moves as they count in the placing: a straight move from each stroke's end to the
// next one's start, of weight `share`. A stroke whose sense is in doubt (rising, or run the other
// way) lends both its ends equally, so that the writing is placed alike whichever way such
// strokes run: the second reading, which runs the rising ones the other way, then shares the
// first reading's placing and is still what that writing would give.
struct Move {
  Point from, to;
  double share;
};

std::vector<Move> PlacingMoves(const Ink& ink) {
  std::vector<Move> moves;
  std::vector<char> inDoubt(ink.size());
  for (size_t k = 0; k < ink.size(); ++k)
    inDoubt[k] = Rises(ink[k].front(), ink[k].back()) || Rises(ink[k].back(), ink[k].front());
  for (size_t k = 1; k < ink.size(); ++k) {
    const Stroke& a = ink[k - 1];
    const Stroke& b = ink[k];
    const bool aBoth = inDoubt[k - 1], bBoth = inDoubt[k];
    const double share = kPenUpPlacing / ((aBoth ? 2 : 1) * (bBoth ? 2 : 1));
    for (const Point& from : {a.back(), a.front()}) {
      for (const Point& to : {b.front(), b.back()}) {
        moves.push_back({from, to, share});
        if (!bBoth) break;
      }
      if (!aBoth) break;
    }
  }
  return moves;
}

int ReadLevelled(const Ink& ink, float* features, float* reversedFeatures) {
  std::memset(features, 0, sizeof(float) * kFeatureDim);
  // Moments of the ink line (each segment weighted by its length), so that dense or slow writing
  // weighs no more than fast writing.
  double w = 0, sx = 0, sy = 0;
  size_t pointCount = 0;
  for (const Stroke& s : ink) {
    pointCount += s.size();
    for (size_t i = 1; i < s.size(); ++i) {
      const double dx = s[i].x - s[i - 1].x, dy = s[i].y - s[i - 1].y;
      const double len = std::sqrt(dx * dx + dy * dy);
      w += len;
      sx += len * (s[i].x + s[i - 1].x) / 2;
      sy += len * (s[i].y + s[i - 1].y) / 2;
    }
  }
  if (pointCount == 0) return 0;
  const double inkLength = w;
  const std::vector<Move> moves = PlacingMoves(ink);
  for (const Move& m : moves) {
    const double dx = m.to.x - m.from.x, dy = m.to.y - m.from.y;
    const double len = m.share * std::sqrt(dx * dx + dy * dy);
    w += len;
    sx += len * (m.from.x + m.to.x) / 2;
    sy += len * (m.from.y + m.to.y) / 2;
  }
  // Dots weigh as a small share of the ink (or everything, when there is nothing else).
  const double dotWeight = inkLength > 0 ? 0.02 * inkLength : 1.0;
  for (const Stroke& s : ink) {
    if (s.size() == 1 || std::all_of(s.begin(), s.end(), [&](const Point& p) {
          return p.x == s[0].x && p.y == s[0].y;
        })) {
      w += dotWeight;
      sx += dotWeight * s[0].x;
      sy += dotWeight * s[0].y;
    }
  }
  const double xc = sx / w, yc = sy / w;
  double m20 = 0, m02 = 0, m11 = 0;
  // Exact second moments of a uniform line segment, weighing `share` a unit of its length.
  const auto addSegment = [&](const Point& a, const Point& b, double share) {
    const double ax = a.x - xc, ay = a.y - yc;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = share * std::sqrt(dx * dx + dy * dy);
    const double mx = ax + dx / 2, my = ay + dy / 2;
    m20 += len * (mx * mx + dx * dx / 12);
    m02 += len * (my * my + dy * dy / 12);
    m11 += len * (mx * my + dx * dy / 12);
  };
  for (const Move& m : moves) addSegment(m.from, m.to, m.share);
  for (const Stroke& s : ink) {
    bool moved = false;
    for (size_t i = 1; i < s.size(); ++i) {
      if (s[i].x == s[i - 1].x && s[i].y == s[i - 1].y) continue;
      moved = true;
      addSegment(s[i - 1], s[i], 1);
    }
    if (!moved) {
      const double ax = s[0].x - xc, ay = s[0].y - yc;
      m20 += dotWeight * ax * ax;
      m02 += dotWeight * ay * ay;
      m11 += dotWeight * ax * ay;
    }
  }
  m20 /= w;
  m02 /= w;
  m11 /= w;
  // Shear x against y to take out slant, then measure the width again.
  double shear = 0;
  if (m02 > 1e-9 * (m20 + m02) && m02 > 0) shear = -kDeslant * m11 / m02;
  shear = std::max(-1.0, std::min(1.0, shear));
  const double m20s = m20 + 2 * shear * m11 + shear * shear * m02;
  double width = 4 * std::sqrt(std::max(0.0, m20s));
  double height = 4 * std::sqrt(std::max(0.0, m02));
  const double longer = std::max(width, height);
  double kx = 1, ky = 1;
  if (longer > 1e-6) {
    // Aspect-ratio adaptive normalisation: thin characters stay thin, but less so.
    const double r1 = std::min(width, height) / longer;
    const double r2 = std::sqrt(std::sin(kPi / 2 * r1));
    if (width >= height) {
      kx = 1 / width;
      ky = height > 1e-6 * longer ? r2 / height : kx;
    } else {
      ky = 1 / height;
      kx = width > 1e-6 * longer ? r2 / width : ky;
    }
  }
  auto map = [&](const Point& p) {
    const double x = p.x - xc, y = p.y - yc;
    return Point{static_cast<float>((x + shear * y) * kx), static_cast<float>(y * ky)};
  };

  // Ink both readings share goes straight into features; what differs (the rising strokes and
  // the pen-up moves around them) into one plane set per reading, added before the root.
  const bool twoReadings =
      reversedFeatures &&
      std::any_of(ink.begin(), ink.end(), [](const Stroke& s) { return IsRising(s); });
  std::vector<float> own, other;
  if (twoReadings) {
    own.assign(kFeatureDim, 0.0f);
    other.assign(kFeatureDim, 0.0f);
  }
  Accumulator shared{features}, asWritten{twoReadings ? own.data() : features},
      reversed{twoReadings ? other.data() : features};
  bool havePrevious = false;
  Point previousEnd{0, 0}, previousReversedEnd{0, 0};
  for (const Stroke& s : ink) {
    const bool rising = twoReadings && IsRising(s);
    const Point first = map(s[0]);
    if (havePrevious) {
      asWritten.AddPenUp(previousEnd.x, previousEnd.y, first.x, first.y);
      if (twoReadings) {
        const Point to = rising ? map(s.back()) : first;
        reversed.AddPenUp(previousReversedEnd.x, previousReversedEnd.y, to.x, to.y);
      }
    }
    Point prev = first;
    bool moved = false;
    for (size_t i = 1; i < s.size(); ++i) {
      const Point p = map(s[i]);
      if (p.x == prev.x && p.y == prev.y) continue;
      if (rising) {
        asWritten.AddInk(prev.x, prev.y, p.x, p.y);
        reversed.AddInk(p.x, p.y, prev.x, prev.y);
      } else {
        shared.AddInk(prev.x, prev.y, p.x, p.y);
      }
      moved = true;
      prev = p;
    }
    if (!moved) {
      const float d = kDotLength / 2 / std::sqrt(2.0f);
      shared.AddInk(first.x - d, first.y - d, first.x + d, first.y + d);
    }
    previousEnd = prev;
    previousReversedEnd = rising ? first : prev;
    havePrevious = true;
  }
  // Power transform: makes the feature distribution closer to Gaussian.
  if (twoReadings) {
    for (int i = 0; i < kFeatureDim; ++i) {
      reversedFeatures[i] = std::sqrt(features[i] + other[i]);
      features[i] = std::sqrt(features[i] + own[i]);
    }
    return 2;
  }
  for (int i = 0; i < kFeatureDim; ++i) features[i] = std::sqrt(features[i]);
  return 1;
}

}  // namespace

void TurnedFeatures(const float* features, float radians, float* turned) {
  // The features are the roots of the planes' values.
  std::array<float, kFeatureDim> planes;
  for (int k = 0; k < kFeatureDim; ++k) planes[k] = features[k] * features[k];
  constexpr float kDirectionStep = kPi / 4;
  for (int set = 0; set < kPlaneSetCount; ++set) {
    const int n = kPlaneSets[set].grid;
    const float step = kGridSpan / n;
    const float* in = planes.data() + PlaneSetOffset(set);
    float* out = turned + PlaneSetOffset(set);
    const auto at = [in, n](int d, int i, int j) { return in[((d & 7) * n + j) * n + i]; };
    // Slopes between grid points: central differences, one-sided at the edges.
    const auto slope = [n, step](float before, float here, float after, int i) {
      if (i == 0) return (after - here) / step;
      if (i == n - 1) return (here - before) / step;
      return (after - before) / (2 * step);
    };
    for (int d = 0; d < kDirections; ++d) {
      for (int j = 0; j < n; ++j) {
        const float y = -kGridSpan / 2 + (j + 0.5f) * step;
        for (int i = 0; i < n; ++i) {
          const float x = -kGridSpan / 2 + (i + 0.5f) * step;
          const float here = at(d, i, j);
          const float dx =
              slope(i > 0 ? at(d, i - 1, j) : 0, here, i + 1 < n ? at(d, i + 1, j) : 0, i);
          const float dy =
              slope(j > 0 ? at(d, i, j - 1) : 0, here, j + 1 < n ? at(d, i, j + 1) : 0, j);
          // A point at (x, y) moves by (-y, x) a radian (y grows downwards); a direction's angle
          // grows by one radian, so its mass comes from the direction before it.
          const float change =
              y * dx - x * dy - (at(d + 1, i, j) - at(d + 7, i, j)) / (2 * kDirectionStep);
          out[(d * n + j) * n + i] = std::sqrt(std::max(0.0f, here + radians * change));
        }
      }
    }
  }
}

}  // namespace screcog
