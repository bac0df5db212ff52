#include "handgen.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace handgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Dist(const Vec2& a, const Vec2& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}
Vec2 Lerp(const Vec2& a, const Vec2& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

double Length(const Polyline& p) {
  double len = 0;
  for (size_t i = 1; i < p.size(); ++i) len += Dist(p[i - 1], p[i]);
  return len;
}

Polyline Dedup(const Polyline& p, double eps) {
  Polyline out;
  for (const Vec2& v : p) {
    if (out.empty() || Dist(out.back(), v) > eps) out.push_back(v);
  }
  if (out.empty() && !p.empty()) out.push_back(p.front());
  return out;
}

// Catmull-Rom through the shape's points, so coarse medians become the smooth path a hand takes.
Polyline Smooth(const Polyline& raw, double step) {
  // Repeated points would give zero-length segments, which add nothing but distort the tangents.
  Polyline p = Dedup(raw, 1e-6);
  if (p.size() < 2) return p;
  Polyline out;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    // The first and last segments have no outer neighbour, so the end point is used twice.
    const Vec2& p0 = p[i == 0 ? 0 : i - 1];
    const Vec2& p1 = p[i];
    const Vec2& p2 = p[i + 1];
    const Vec2& p3 = p[i + 2 < p.size() ? i + 2 : i + 1];
    // A gap of 0.01 with step 0.004 gives ceil(2.5) = 3 samples. They start at p1 and stop short
    // of p2, which the next segment or the final push_back adds.
    int n = std::max(1, static_cast<int>(std::ceil(Dist(p1, p2) / step)));
    for (int k = 0; k < n; ++k) {
      double t = static_cast<double>(k) / n, t2 = t * t, t3 = t2 * t;
      auto f = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                      (-a + 3 * b - 3 * c + d) * t3);
      };
      out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  out.push_back(p.back());
  return out;
}

// Point at arc length s along p, with `cum` the cumulative lengths.
Vec2 At(const Polyline& p, const std::vector<double>& cum, double s) {
  if (s <= 0) return p.front();
  if (s >= cum.back()) return p.back();
  // The first entry above s closes the segment: for cum {0, 1, 3} and s = 2 that is i = 2, halfway
  // from p[1] to p[2]. The early returns keep i between 1 and the last index.
  size_t i = std::upper_bound(cum.begin(), cum.end(), s) - cum.begin();
  double seg = cum[i] - cum[i - 1];
  return Lerp(p[i - 1], p[i], seg > 0 ? (s - cum[i - 1]) / seg : 0);
}

std::vector<double> Cumulative(const Polyline& p) {
  std::vector<double> cum(p.size(), 0.0);
  for (size_t i = 1; i < p.size(); ++i) cum[i] = cum[i - 1] + Dist(p[i - 1], p[i]);
  return cum;
}

Polyline Cut(const Polyline& p, double from, double to) {
  std::vector<double> cum = Cumulative(p);
  Polyline out{At(p, cum, from)};
  for (size_t i = 0; i < p.size(); ++i) {
    // Strict comparisons, because the points at from and to are added separately.
    if (cum[i] > from && cum[i] < to) out.push_back(p[i]);
  }
  out.push_back(At(p, cum, to));
  return out;
}

// Continues the stroke past its end along its last direction, bending slightly, as a hand that
// does not stop in time.
void Overshoot(Polyline& p, double extra, double bend) {
  if (p.size() < 2 || extra <= 0) return;
  std::vector<double> cum = Cumulative(p);
  Vec2 end = p.back();
  // Looks back up to 0.03 along the path, so that a tiny last segment does not set the direction.
  Vec2 back = At(p, cum, cum.back() - std::min(cum.back(), 0.03));
  double len = Dist(back, end);
  if (len < 1e-6) return;
  double dx = (end.x - back.x) / len, dy = (end.y - back.y) / len;
  const int n = 6;
  for (int k = 1; k <= n; ++k) {
    double t = static_cast<double>(k) / n;
    // The angle grows with the distance, so the extension leaves the stroke smoothly and reaches
    // the full bend only at its last point.
    double a = bend * t;
    double rx = dx * std::cos(a) - dy * std::sin(a), ry = dx * std::sin(a) + dy * std::cos(a);
    p.push_back({end.x + rx * extra * t, end.y + ry * extra * t});
  }
}

// Middle of the bounding box rather than the mean of the points, so uneven point spacing does not
// pull it aside. An empty line gives (0, 0).
Vec2 Centre(const Polyline& p) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Vec2& v : p) {
    x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
  }
  return {(x0 + x1) / 2, (y0 + y1) / 2};
}

// Indices where the path turns sharply: a writer slows down there, so each piece between them
// is written as its own bell-shaped movement.
std::vector<size_t> Corners(const Polyline& p, const std::vector<double>& cum, double window) {
  std::vector<size_t> cuts;
  if (p.size() < 3) return cuts;
  std::vector<double> turn(p.size(), 0.0);
  // Both indices only move forward, so the whole scan takes linear time.
  size_t lo = 0, hi = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (cum[i] - cum[lo] > window) ++lo;
    if (hi < i) hi = i;
    while (hi + 1 < p.size() && cum[hi] - cum[i] < window) ++hi;
    if (lo == i || hi == i) continue;
    double ax = p[i].x - p[lo].x, ay = p[i].y - p[lo].y;
    double bx = p[hi].x - p[i].x, by = p[hi].y - p[i].y;
    double na = std::hypot(ax, ay), nb = std::hypot(bx, by);
    if (na < 1e-9 || nb < 1e-9) continue;
    turn[i] = std::acos(std::clamp((ax * bx + ay * by) / (na * nb), -1.0, 1.0));
  }
  const double limit = 55.0 * kPi / 180.0;
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    // Of one bend only the peak is kept. The next two tests hold corners a window apart and half a
    // window from either end, so no tiny piece arises.
    if (turn[i] < limit || turn[i] < turn[i - 1] || turn[i] < turn[i + 1]) continue;
    if (!cuts.empty() && cum[i] - cum[cuts.back()] < window) continue;
    if (cum.back() - cum[i] < window / 2 || cum[i] < window / 2) continue;
    cuts.push_back(i);
  }
  return cuts;
}

// Slow hand shake as a sum of three sine waves per axis, a smooth function of time. The
// constructor draws its random numbers even when amp is 0.
struct Tremor {
  double ampX[3], ampY[3], freq[3], phaseX[3], phaseY[3];
  Tremor(Rng& rng, double amp) {
    for (int k = 0; k < 3; ++k) {
      // Dividing by the root of 3 gives the three waves together about the strength of a single
      // wave of amplitude amp.
      double share = amp / std::sqrt(3.0);
      ampX[k] = share * rng.Uniform(0.5, 1.5);
      ampY[k] = share * rng.Uniform(0.5, 1.5);
      freq[k] = rng.Uniform(3.0, 11.0);
      phaseX[k] = rng.Uniform(0, 2 * kPi);
      phaseY[k] = rng.Uniform(0, 2 * kPi);
    }
  }
  Vec2 At(double t) const {
    Vec2 v;
    for (int k = 0; k < 3; ++k) {
      v.x += ampX[k] * std::sin(2 * kPi * freq[k] * t + phaseX[k]);
      v.y += ampY[k] * std::sin(2 * kPi * freq[k] * t + phaseY[k]);
    }
    return v;
  }
};

// One local push of the elastic distortion: points at c move by the full d, others by less the
// farther away they are.
struct Bump {
  Vec2 c, d;
};

// Real hands: the shape changes of RealHandDistortion, applied to the smoothed strokes in the em
// box before any other distortion.

struct Extent {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  void Add(const Polyline& p) {
    for (const Vec2& v : p) {
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
      y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
  }
  // Thin parts count as 0.05 wide.
  double W() const { return std::max(x1 - x0, 0.05); }
  double H() const { return std::max(y1 - y0, 0.05); }
  bool Within(const Extent& o) const {
    return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1;
  }
};

// Share of the smaller extent the two have in common.
double Shared(const Extent& a, const Extent& b) {
  const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  if (w <= 0 || h <= 0) return 0;
  return std::max(w, 0.05) * std::max(h, 0.05) / std::min(a.W() * a.H(), b.W() * b.H());
}

// The strokes before and after the cleanest split of the writing order (two parts side by side,
// one above the other, or the later one enclosed by the earlier, as the inside of 问): one of the
// parts scaled about its own centre and shifted a little.
void ResizeParts(std::vector<Polyline>& strokes, const Distortion& d, Rng& rng) {
  const size_t n = strokes.size();
  if (n < 3 || !rng.Chance(d.componentShare)) return;
  size_t split = 0;
  bool enclosed = false;
  double best = 0.3;
  for (size_t k = 1; k < n; ++k) {
    Extent a, b;
    for (size_t i = 0; i < k; ++i) a.Add(strokes[i]);
    for (size_t i = k; i < n; ++i) b.Add(strokes[i]);
    const bool inside = b.Within(a) && b.W() * b.H() < 0.6 * a.W() * a.H();
    const double score = inside ? 0.1 : Shared(a, b);
    if (score < best) best = score, split = k, enclosed = inside;
  }
  if (split == 0) return;
  const bool later = enclosed || rng.Chance(0.5);
  const size_t from = later ? split : 0, to = later ? n : split;
  Extent e;
  for (size_t i = from; i < to; ++i) e.Add(strokes[i]);
  const Vec2 c{(e.x0 + e.x1) / 2, (e.y0 + e.y1) / 2};
  const double s = std::exp(rng.Gauss(d.componentScaleLog) - (enclosed ? 0.05 : 0));
  const Vec2 shift{rng.Gauss(0.015), rng.Gauss(0.015)};
  for (size_t i = from; i < to; ++i)
    for (Vec2& v : strokes[i])
      v = {c.x + (v.x - c.x) * s + shift.x, c.y + (v.y - c.y) * s + shift.y};
}

// Dots and ticks: two short neighbouring strokes run into one, or one shrunk to a few pixels
// about where it starts; a long stroke's closing hook left off.
void ShrinkSmallStrokes(std::vector<Polyline>& strokes, const Distortion& d, Rng& rng) {
  constexpr double kShort = 0.14;
  for (size_t i = 0; i < strokes.size(); ++i) {
    Polyline& p = strokes[i];
    const double len = Length(p);
    if (len < kShort) {
      if (i + 1 < strokes.size() && Length(strokes[i + 1]) < kShort &&
          Dist(p.back(), strokes[i + 1].front()) < 0.2 && rng.Chance(d.dotMergeShare)) {
        p.insert(p.end(), strokes[i + 1].begin(), strokes[i + 1].end());
        strokes.erase(strokes.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        p = Smooth(p, 0.004);
        continue;
      }
      if (rng.Chance(d.dotShrinkShare)) {
        const double k = rng.Uniform(0.25, 0.6);
        const Vec2 o = p.front();
        for (Vec2& v : p) v = {o.x + (v.x - o.x) * k, o.y + (v.y - o.y) * k};
      }
      continue;
    }
    std::vector<double> cum = Cumulative(p);
    std::vector<size_t> cuts = Corners(p, cum, 0.03);
    if (cuts.empty()) continue;
    const double hook = cum.back() - cum[cuts.back()];
    if (hook < 0.22 * cum.back() && hook < 0.09 && rng.Chance(d.hookDropShare))
      p = Cut(p, 0, cum[cuts.back()]);
  }
}

// A sharp corner written round: the path from `reach` before it to `reach` after it becomes a
// quadratic arc through the corner's inside, or a small loop (a cubic that runs on past the
// corner, turns back and crosses itself before it leaves in the new direction).
void RoundCorners(std::vector<Polyline>& strokes, const Distortion& d, Rng& rng) {
  for (Polyline& p : strokes) {
    std::vector<double> cum = Cumulative(p);
    std::vector<size_t> cuts = Corners(p, cum, 0.03);
    for (size_t k = cuts.size(); k-- > 0;) {
      const double u = rng.Uniform();
      const bool loop = u < d.cornerLoopShare;
      if (!loop && u >= d.cornerLoopShare + d.cornerArcShare) continue;
      const size_t i = cuts[k];
      const double before = cum[i] - (k > 0 ? cum[cuts[k - 1]] : 0);
      const double after = (k + 1 < cuts.size() ? cum[cuts[k + 1]] : cum.back()) - cum[i];
      // A loop takes in more of the corner's ways than an arc.
      const double reach =
          std::min({rng.Uniform(d.cornerReachMin, d.cornerReachMax) * (loop ? 1.5 : 1),
                    0.45 * before, 0.45 * after});
      if (reach < 0.005) continue;
      const Vec2 a = At(p, cum, cum[i] - reach), c = p[i], b = At(p, cum, cum[i] + reach);
      Polyline curve;
      const int steps = std::max(8, static_cast<int>(6 * reach / 0.004));
      if (loop) {
        const double ka = rng.Uniform(2.5, 4.0);
        const Vec2 c1{c.x + (c.x - a.x) * ka, c.y + (c.y - a.y) * ka};
        const Vec2 c2{c.x - (b.x - c.x) * ka, c.y - (b.y - c.y) * ka};
        for (int s = 1; s < steps; ++s) {
          const double t = static_cast<double>(s) / steps, w = 1 - t;
          curve.push_back(
              {w * w * w * a.x + 3 * w * w * t * c1.x + 3 * w * t * t * c2.x + t * t * t * b.x,
               w * w * w * a.y + 3 * w * w * t * c1.y + 3 * w * t * t * c2.y + t * t * t * b.y});
        }
      } else {
        for (int s = 1; s < steps; ++s) {
          const double t = static_cast<double>(s) / steps;
          curve.push_back(Lerp(Lerp(a, c, t), Lerp(c, b, t), t));
        }
      }
      Polyline out;
      for (size_t j = 0; j < p.size() && cum[j] < cum[i] - reach; ++j) out.push_back(p[j]);
      out.push_back(a);
      out.insert(out.end(), curve.begin(), curve.end());
      out.push_back(b);
      for (size_t j = 0; j < p.size(); ++j)
        if (cum[j] > cum[i] + reach) out.push_back(p[j]);
      p = std::move(out);
      cum = Cumulative(p);
      // The corners before this one keep their places along the path.
    }
  }
}

// Horizontals sheared upward on their own: every piece of a stroke that runs to the right within
// 20 degrees of level is turned up by the character's extra rise and the stroke's own, and the
// rest of the stroke (a vertical after a turn) follows it unturned. The stroke keeps its place
// at a third of its length.
void RaiseHorizontals(std::vector<Polyline>& strokes, const Distortion& d, Rng& rng) {
  const double extra = rng.Chance(d.riseSteepShare)
                           ? rng.Uniform(d.riseSteepMinDeg, d.riseSteepMaxDeg)
                           : d.riseMildDeg + rng.Gauss(d.riseMildSdDeg);
  const double level = 20 * kPi / 180;
  for (Polyline& p : strokes) {
    if (p.size() < 2) continue;
    const double own = (extra + rng.Gauss(d.riseStrokeDeg)) * kPi / 180;
    const double ca = std::cos(own), sa = std::sin(own);
    const std::vector<double> cum = Cumulative(p);
    Polyline out{p[0]};
    size_t lo = 0, hi = 0;
    for (size_t i = 1; i < p.size(); ++i) {
      while (cum[i] - cum[lo] > 0.015) ++lo;
      hi = std::max(hi, i);
      while (hi + 1 < p.size() && cum[hi] - cum[i] < 0.015) ++hi;
      const double lx = p[hi].x - p[lo].x, ly = p[hi].y - p[lo].y;
      double dx = p[i].x - p[i - 1].x, dy = p[i].y - p[i - 1].y;
      if (lx > 0 && std::fabs(std::atan2(ly, lx)) < level) {
        const double rx = dx * ca + dy * sa, ry = -dx * sa + dy * ca;
        dx = rx, dy = ry;
      }
      out.push_back({out.back().x + dx, out.back().y + dy});
    }
    const size_t pivot =
        static_cast<size_t>(std::lower_bound(cum.begin(), cum.end(), cum.back() / 3) - cum.begin());
    const Vec2 shift{p[pivot].x - out[pivot].x, p[pivot].y - out[pivot].y};
    for (Vec2& v : out) v = {v.x + shift.x, v.y + shift.y};
    p = std::move(out);
  }
}

bool WritesRealHand(const Distortion& d) {
  return d.riseSteepShare > 0 || d.riseMildDeg != 0 || d.riseMildSdDeg > 0 ||
         d.cornerArcShare > 0 || d.cornerLoopShare > 0 || d.dotShrinkShare > 0 ||
         d.dotMergeShare > 0 || d.hookDropShare > 0 || d.componentShare > 0;
}

}  // namespace

// SplitMix64: the state advances by an odd constant, so it runs through all 2^64 values before
// repeating, and a seed of 0 works like any other.
uint64_t Rng::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Rng::Uniform() {
  // The top 53 bits fill a double exactly; divided by 2^53 they give a value from 0 up to but not
  // including 1.
  return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

// Both bounds are included. An empty or single-value range returns lo without using up a draw.
int Rng::Int(int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
}

// Box-Muller, using the cosine half only, so each call takes two draws. u1 is kept above 0 because
// log(0) is infinite.
double Rng::Gauss() {
  double u1 = Uniform(), u2 = Uniform();
  if (u1 < 1e-300) u1 = 1e-300;
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * kPi * u2);
}

// clip counts standard deviations, not units of the result. A zero sd gives 0 but still uses its
// draws.
double Rng::Gauss(double sd, double clip) {
  return sd * std::clamp(Gauss(), -clip, clip);
}

// The arguments are treated differently, so their order matters.
uint64_t MixSeed(uint64_t a, uint64_t b) {
  Rng r(a * 0x100000001B3ull ^ (b + 0x9E3779B97F4A7C15ull));
  r.Next();
  return r.Next();
}

Distortion RealisticDistortion() {
  return Distortion{};
}

// Fields not set here keep the defaults of Distortion.
Distortion CleanWriting() {
  Distortion d;
  d.rotationDeg = d.slant = d.aspectLog = 0;
  d.strokeShift = d.strokeScaleLog = d.strokeRotationDeg = 0;
  d.joinCharShare = 0;
  d.tremor = d.jitterPx = 0;
  return d;
}

Distortion HeavyDistortion() {
  Distortion d;
  d.rotationDeg = 6;
  d.slant = 0.18;
  d.aspectLog = 0.15;
  d.strokeShift = 0.03;
  d.strokeScaleLog = 0.1;
  d.strokeRotationDeg = 6;
  d.elasticAmp = 0.06;
  d.elasticSigma = 0.3;
  d.elasticBumps = 6;
  d.joinCharShare = 0.2;
  d.joinsMax = 2;
  d.truncateShare = 0.12;
  d.truncateStartShare = 0.05;
  d.truncateMax = 0.3;
  d.overshootShare = 0.12;
  d.overshootMax = 0.06;
  d.swapCharShare = 0.2;
  d.tremor = 0.01;
  d.jitterPx = 0.5;
  return d;
}

// Starts from the heavy preset, so a change there carries over except for the fields set here.
Distortion StrongDistortion() {
  Distortion d = HeavyDistortion();
  d.rotationDeg = 8;
  d.rotationMaxDeg = 14;
  d.slant = 0.22;
  d.strokeShift = 0.04;
  d.strokeScaleLog = 0.13;
  d.strokeRotationDeg = 9;
  d.elasticAmp = 0.05;
  d.joinCharShare = 0;
  // Joins draw from a generator of their own, so switching them on does not shift the other draws
  // that come before the pen movement.
  d.joinsApart = true;
  return d;
}

// With the same seed this yields the same distorted strokes, box and tremor as StrongDistortion;
// the two part only at the joins and the sampling after them.
Distortion StrongJoinedDistortion() {
  Distortion d = StrongDistortion();
  d.joinCharShare = 1;
  d.joinsMax = 2;
  return d;
}

Distortion RealHandDistortion() {
  Distortion d;
  d.rotationDeg = 5;
  d.slant = 0.16;
  d.aspectLog = 0.12;
  d.strokeShift = 0.035;
  d.strokeScaleLog = 0.12;
  d.strokeRotationDeg = 5;
  d.elasticAmp = 0.05;
  d.elasticBumps = 6;
  d.joinCharShare = 0.1;
  d.joinsMax = 2;
  d.truncateShare = 0.1;
  d.truncateStartShare = 0.04;
  d.truncateMax = 0.25;
  d.overshootShare = 0.1;
  d.overshootMax = 0.05;
  d.swapCharShare = 0.11;
  d.tremor = 0.008;
  d.jitterPx = 0.5;
  d.rateMinHz = 50;
  d.rateMaxHz = 100;
  d.speedMin = 5;
  d.speedMax = 10;
  d.riseSteepShare = 0.2;
  d.riseMildDeg = 2.5;
  d.riseMildSdDeg = 3;
  d.riseSteepMinDeg = 6;
  d.riseSteepMaxDeg = 28;
  d.riseStrokeDeg = 3;
  d.cornerArcShare = 0.5;
  d.cornerLoopShare = 0.3;
  d.cornerReachMin = 0.03;
  d.cornerReachMax = 0.08;
  d.dotShrinkShare = 0.6;
  d.dotMergeShare = 0.35;
  d.hookDropShare = 0.5;
  d.componentShare = 0.8;
  d.componentScaleLog = 0.22;
  return d;
}

Sample Write(const Glyph& glyph, const Distortion& d, uint64_t seed) {
  Rng rng(seed);
  Rng joinRng(MixSeed(seed, 0x701E));
  std::vector<Polyline> strokes;
  for (const Polyline& s : glyph.strokes) {
    Polyline p = Smooth(s, 0.004);
    if (!p.empty()) strokes.push_back(std::move(p));
  }

  if (WritesRealHand(d)) {
    Rng handRng(MixSeed(seed, 0x4EA1));
    ResizeParts(strokes, d, handRng);
    ShrinkSmallStrokes(strokes, d, handRng);
    RoundCorners(strokes, d, handRng);
    RaiseHorizontals(strokes, d, handRng);
  }

  if (strokes.size() >= 2 && rng.Chance(d.swapCharShare)) {
    int from = rng.Int(0, static_cast<int>(strokes.size()) - 1);
    int by = rng.Int(1, 3) * (rng.Chance(0.5) ? 1 : -1);
    int to = std::clamp(from + by, 0, static_cast<int>(strokes.size()) - 1);
    if (to == from) to = from == 0 ? 1 : from - 1;
    Polyline moved = std::move(strokes[from]);
    strokes.erase(strokes.begin() + from);
    strokes.insert(strokes.begin() + to, std::move(moved));
  }

  for (Polyline& p : strokes) {
    double len = Length(p);
    if (len > 0.05) {
      double from = 0, to = len;
      if (rng.Chance(d.truncateShare)) to -= len * rng.Uniform(0.1, d.truncateMax);
      if (rng.Chance(d.truncateStartShare)) from += len * rng.Uniform(0.08, d.truncateMax * 0.7);
      if (from > 0 || to < len) p = Cut(p, from, to);
      if (rng.Chance(d.overshootShare)) {
        Overshoot(p, rng.Uniform(0.02, d.overshootMax), rng.Gauss(0.2));
      }
    }
    Vec2 c = Centre(p);
    double a = rng.Gauss(d.strokeRotationDeg) * kPi / 180.0;
    double s = std::exp(rng.Gauss(d.strokeScaleLog));
    double sx = s * std::exp(rng.Gauss(d.strokeScaleLog * 0.5));
    double sy = s * std::exp(rng.Gauss(d.strokeScaleLog * 0.5));
    Vec2 shift{rng.Gauss(d.strokeShift), rng.Gauss(d.strokeShift)};
    double ca = std::cos(a), sa = std::sin(a);
    for (Vec2& v : p) {
      double x = (v.x - c.x) * sx, y = (v.y - c.y) * sy;
      v = {c.x + x * ca - y * sa + shift.x, c.y + x * sa + y * ca + shift.y};
    }
  }

  // Whole character: aspect, slant and rotation about the em centre.
  {
    double aspect = std::exp(rng.Gauss(d.aspectLog));
    double ax = std::sqrt(aspect), ay = 1 / ax;
    double slant = rng.Gauss(d.slant);
    double a = (d.rotationMaxDeg > 0 && d.rotationDeg > 0
                    ? rng.Gauss(d.rotationDeg, d.rotationMaxDeg / d.rotationDeg)
                    : rng.Gauss(d.rotationDeg)) *
               kPi / 180.0;
    double ca = std::cos(a), sa = std::sin(a);
    for (Polyline& p : strokes) {
      for (Vec2& v : p) {
        double x = (v.x - 0.5) * ax, y = (v.y - 0.5) * ay;
        x += slant * y;
        v = {0.5 + x * ca - y * sa, 0.5 + x * sa + y * ca};
      }
    }
  }

  if (d.elasticAmp > 0) {
    std::vector<Bump> bumps(d.elasticBumps);
    for (Bump& b : bumps) {
      b.c = {rng.Uniform(0.05, 0.95), rng.Uniform(0.05, 0.95)};
      double ang = rng.Uniform(0, 2 * kPi), mag = d.elasticAmp * rng.Uniform(0.4, 1.0);
      b.d = {mag * std::cos(ang), mag * std::sin(ang)};
    }
    double inv = 1.0 / (2 * d.elasticSigma * d.elasticSigma);
    for (Polyline& p : strokes) {
      for (Vec2& v : p) {
        Vec2 o = v;
        for (const Bump& b : bumps) {
          double w =
              std::exp(-((o.x - b.c.x) * (o.x - b.c.x) + (o.y - b.c.y) * (o.y - b.c.y)) * inv);
          v.x += b.d.x * w;
          v.y += b.d.y * w;
        }
      }
    }
  }

  // Cursive joins: the pen travels from one stroke's end to the next stroke's start without
  // lifting, along a shallow arc.
  Rng& jr = d.joinsApart ? joinRng : rng;
  if (strokes.size() >= 2 && jr.Chance(d.joinCharShare)) {
    std::vector<bool> join(strokes.size() - 1, false);
    int joins = jr.Int(1, d.joinsMax);
    for (int k = 0; k < joins; ++k) join[jr.Int(0, static_cast<int>(join.size()) - 1)] = true;
    std::vector<Polyline> merged{std::move(strokes[0])};
    for (size_t i = 1; i < strokes.size(); ++i) {
      if (!join[i - 1]) {
        merged.push_back(std::move(strokes[i]));
        continue;
      }
      Polyline& cur = merged.back();
      Vec2 a = cur.back(), b = strokes[i].front();
      double dist = Dist(a, b);
      Vec2 mid = Lerp(a, b, 0.5);
      double bend = jr.Gauss(0.25);
      Vec2 ctrl{mid.x - (b.y - a.y) * bend, mid.y + (b.x - a.x) * bend};
      int n = std::max(2, static_cast<int>(dist / 0.01));
      for (int k = 1; k < n; ++k) {
        double t = static_cast<double>(k) / n;
        cur.push_back(Lerp(Lerp(a, ctrl, t), Lerp(ctrl, b, t), t));
      }
      cur.insert(cur.end(), strokes[i].begin(), strokes[i].end());
    }
    strokes = std::move(merged);
  }

  // The writing box on the surface and the character's place in it.
  Sample out;
  out.boxSize = rng.Int(d.boxMinPx, d.boxMaxPx);
  out.boxX = rng.Int(8, 8 + d.originMaxPx);
  out.boxY = rng.Int(8, 8 + d.originMaxPx);
  double em = out.boxSize * rng.Uniform(d.fillMin, d.fillMax);
  double offX = out.boxX + (out.boxSize - em) * rng.Uniform(0.15, 0.85);
  double offY = out.boxY + (out.boxSize - em) * rng.Uniform(0.15, 0.85);
  for (Polyline& p : strokes) {
    for (Vec2& v : p) v = {offX + v.x * em, offY + v.y * em};
  }

  // Pen movement in time: each piece between corners follows a minimum-jerk profile (slow at
  // both ends, fast in the middle), and the device reports the position at its event rate.
  double rate = rng.Uniform(d.rateMinHz, d.rateMaxHz);
  double speed = rng.Uniform(d.speedMin, d.speedMax) * out.boxSize;
  Tremor tremor(rng, d.tremor * out.boxSize);
  double clock = 0;
  std::vector<std::vector<std::pair<int, int>>> written;
  for (const Polyline& p : strokes) {
    std::vector<double> cum = Cumulative(p);
    std::vector<size_t> cuts = Corners(p, cum, 0.03 * em);
    std::vector<double> marks{0};
    for (size_t c : cuts) marks.push_back(cum[c]);
    marks.push_back(cum.back());
    double strokeSpeed = speed * rng.Uniform(0.8, 1.25);
    std::vector<std::pair<int, int>> pts;
    auto emit = [&](const Vec2& v, double t) {
      Vec2 tr = tremor.At(t);
      double x = v.x + tr.x + rng.Gauss(d.jitterPx), y = v.y + tr.y + rng.Gauss(d.jitterPx);
      int ix = std::clamp(static_cast<int>(std::lround(x)), 0, 32000);
      int iy = std::clamp(static_cast<int>(std::lround(y)), 0, 32000);
      if (pts.empty() || pts.back() != std::make_pair(ix, iy)) pts.emplace_back(ix, iy);
    };
    emit(p.front(), clock);
    for (size_t m = 0; m + 1 < marks.size(); ++m) {
      double len = marks[m + 1] - marks[m];
      double dur = 0.04 + 1.6 * len / strokeSpeed;  // peak speed is ~1.9x the mean
      double t = 0;
      while (true) {
        t += (1.0 / rate) * rng.Uniform(0.85, 1.15);
        if (t >= dur) break;
        double tau = t / dur;
        double s = tau * tau * tau * (10 - 15 * tau + 6 * tau * tau);
        emit(At(p, cum, marks[m] + s * len), clock + t);
      }
      clock += dur;
      emit(At(p, cum, marks[m + 1]), clock);
    }
    written.push_back(std::move(pts));
    clock += rng.Uniform(0.12, 0.45);  // pen up, moving to the next stroke
  }

  size_t pairs = 1;
  for (const auto& s : written) pairs += s.size() + 1;
  size_t keepEvery = 1;
  while (pairs > kMaxPairs) {
    ++keepEvery;
    pairs = 1;
    for (const auto& s : written) pairs += (s.size() + keepEvery - 1) / keepEvery + 1;
  }
  for (const auto& s : written) {
    for (size_t i = 0; i < s.size(); i += keepEvery) {
      out.buffer.push_back(static_cast<int16_t>(s[i].first));
      out.buffer.push_back(static_cast<int16_t>(s[i].second));
    }
    out.buffer.push_back(-1);
    out.buffer.push_back(0);
  }
  out.buffer.push_back(-1);
  out.buffer.push_back(-1);
  out.strokes = static_cast<int>(written.size());
  return out;
}

// True only for a complete buffer: every stroke has a point and its end marker, and the final
// marker takes up the last two values. Without any stroke the final marker alone is accepted.
// After a failure the strokes read so far remain in the output.
bool SplitBuffer(const std::vector<int16_t>& buffer, std::vector<std::vector<Vec2>>* strokes) {
  strokes->clear();
  std::vector<Vec2> cur;
  for (size_t i = 0; i + 1 < buffer.size(); i += 2) {
    int16_t x = buffer[i], y = buffer[i + 1];
    if (x == -1 && y == -1) {
      // A stroke still open here, or values after the marker, make the buffer invalid.
      return cur.empty() && i + 2 == buffer.size();
    }
    if (x == -1 && y == 0) {
      if (cur.empty()) return false;
      strokes->push_back(std::move(cur));
      cur.clear();
      continue;
    }
    // Both markers have been handled above, so any other negative value is an error.
    if (x < 0 || y < 0) return false;
    cur.push_back({static_cast<double>(x), static_cast<double>(y)});
  }
  return false;
}

}  // namespace handgen
