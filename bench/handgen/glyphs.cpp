/*
 * Supplies stroke shapes in a unit box with y pointing down, either read from JSON medians or
 * recovered from a rendered font glyph. On the font path Shape rasterises a character, then
 * TraceSkeleton thins the bitmap, builds a graph of nodes and edges, links edges through
 * junctions, cuts the resulting paths at corners and sorts the strokes. Its stages share arrays
 * indexed by pixel (y * w + x) or by edge number, so each needs the one before it to be complete.
 * FontHand keeps the FreeType library and face open between calls.
 */
#include "glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <numeric>

namespace handgen {

// Walks the lead and trail bytes of the level's rows and lets iconv supply the code points. Level
// 1 covers 40 rows of 94 cells less the last five: 40 * 94 - 5 = 3755. The result is empty for
// another level or when the converter cannot be opened.
std::vector<CharCode> Gb2312Hanzi(int level) {
  std::vector<CharCode> out;
  if (level != 1 && level != 2) return out;
  iconv_t cd = iconv_open("UTF-32LE", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  const int firstLead = level == 1 ? 0xB0 : 0xD8, lastLead = level == 1 ? 0xD7 : 0xF7;
  for (int lead = firstLead; lead <= lastLead; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      if (lead == 0xD7 && trail > 0xF9) break;  // the last row ends early
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      unsigned char u[4] = {0, 0, 0, 0};
      char* ip = in;
      char* op = reinterpret_cast<char*>(u);
      size_t il = 2, ol = 4;
      // A pair counts only if iconv accepts it and fills all four output bytes.
      if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != 0) continue;
      CharCode c;
      c.lead = static_cast<uint8_t>(lead);
      c.trail = static_cast<uint8_t>(trail);
      c.unicode = static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (u[3] << 24));
      uint32_t cp = c.unicode;  // GB2312 hanzi all lie in the BMP, above U+07FF
      // That range always takes three bytes in UTF-8: U+4E00 becomes E4 B8 80.
      c.utf8 = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                static_cast<char>(0x80 | (cp & 0x3F))};
      out.push_back(c);
    }
  }
  iconv_close(cd);
  return out;
}

// A false return comes with a text in *error. The glyph is untouched if the file cannot be opened
// or has no medians array, but already emptied if no usable stroke turns up.
bool LoadTemplate(const std::string& path, Glyph* glyph, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  // The last argument turns parse exceptions off; broken JSON comes back as a discarded value,
  // which the next test catches.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("medians") ||
      !doc["medians"].is_array()) {
    *error = "no stroke medians in " + path;
    return false;
  }
  glyph->strokes.clear();
  for (const auto& stroke : doc["medians"]) {
    Polyline p;
    if (!stroke.is_array()) continue;
    for (const auto& pt : stroke) {
      // A malformed point is dropped alone; the rest of its stroke stays.
      if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number()) continue;
      // Flips y and scales to the unit box: (512, 388) becomes (0.5, 0.5), as (900 - 388) / 1024 =
      // 0.5.
      p.push_back({pt[0].get<double>() / 1024.0, (900.0 - pt[1].get<double>()) / 1024.0});
    }
    if (!p.empty()) glyph->strokes.push_back(std::move(p));
  }
  if (glyph->strokes.empty()) {
    *error = "empty stroke list in " + path;
    return false;
  }
  return true;
}

namespace {

// Zhang-Suen thinning, then removal of the staircase corners it leaves, so that every inner
// skeleton pixel has exactly two neighbours.
void Thin(std::vector<uint8_t>& img, int w, int h) {
  // Pixels outside the image read as empty, so the border needs no special case.
  auto at = [&](int x, int y) -> int {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : img[y * w + x] != 0;
  };
  std::vector<int> kill;
  bool changed = true;
  while (changed) {
    changed = false;
    // Pass 0 peels mainly the south and east sides, pass 1 the north and west. Taking both sides
    // at once would wipe out a line two pixels wide.
    for (int pass = 0; pass < 2; ++pass) {
      kill.clear();
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (!at(x, y)) continue;
          // Clockwise from north, so p[0], p[2], p[4] and p[6] are north, east, south and west.
          // The transition count below depends on this circular order.
          int p[8] = {at(x, y - 1), at(x + 1, y - 1), at(x + 1, y), at(x + 1, y + 1),
                      at(x, y + 1), at(x - 1, y + 1), at(x - 1, y), at(x - 1, y - 1)};
          int b = std::accumulate(p, p + 8, 0);
          // A single neighbour marks a line end, kept so that strokes do not shrink; seven or
          // eight mean the pixel is not yet at a side that can be peeled.
          if (b < 2 || b > 6) continue;
          int a = 0;
          // Counts the steps from empty to ink around the ring. Exactly one means the neighbours
          // form a single run, so removing the pixel does not split them.
          for (int k = 0; k < 8; ++k) a += (!p[k] && p[(k + 1) % 8]);
          if (a != 1) continue;
          if (pass == 0 ? (p[0] && p[2] && p[4]) || (p[2] && p[4] && p[6])
                        : (p[0] && p[2] && p[6]) || (p[0] && p[4] && p[6])) {
            continue;
          }
          kill.push_back(y * w + x);
        }
      }
      // Erasing waits until the whole image is judged; otherwise each removal would change the
      // counts of the pixels after it.
      for (int i : kill) img[i] = 0;
      if (!kill.empty()) changed = true;
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!at(x, y)) continue;
      int n = at(x, y - 1), e = at(x + 1, y), s = at(x, y + 1), wv = at(x - 1, y);
      int ne = at(x + 1, y - 1), se = at(x + 1, y + 1), sw = at(x - 1, y + 1),
          nw = at(x - 1, y - 1);
      // The north and east neighbours touch diagonally, so the corner pixel between them can go
      // without breaking the line. The other cases are rotations of this one. Here erasing is
      // immediate, so later pixels are judged on what is left.
      bool stair = (n && e && !sw && !s && !wv) || (e && s && !nw && !n && !wv) ||
                   (s && wv && !ne && !n && !e) || (wv && n && !se && !s && !e);
      if (stair) img[y * w + x] = 0;
    }
  }
}

// A run of skeleton pixels with the node pixels at both ends included; a closed loop repeats its
// first pixel. Dropped edges are only marked dead, so edge indices stay valid.
struct Edge {
  int ends[2];              // node ids; -1 for a closed loop
  std::vector<int> pixels;  // from ends[0] to ends[1]
  bool alive = true;
};

}  // namespace

Glyph TraceSkeleton(const std::vector<uint8_t>& ink, int w, int h, double scale) {
  std::vector<uint8_t> img(ink.size());
  for (size_t i = 0; i < ink.size(); ++i) img[i] = ink[i] != 0;
  Thin(img, w, h);

  const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  const int dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  auto neighbours = [&](int p, int* out) {
    int n = 0, x = p % w, y = p / w;
    for (int k = 0; k < 8; ++k) {
      int nx = x + dx[k], ny = y + dy[k];
      if (nx >= 0 && ny >= 0 && nx < w && ny < h && img[ny * w + nx]) out[n++] = ny * w + nx;
    }
    return n;
  };

  // Nodes: every end pixel, and each 8-connected cluster of junction pixels.
  std::vector<int> node(w * h, -1);
  std::vector<int> degree(w * h, 0);
  int buf[8];
  int nodes = 0;
  for (int p = 0; p < w * h; ++p) {
    if (img[p]) degree[p] = neighbours(p, buf);
  }
  for (int p = 0; p < w * h; ++p) {
    // Degree 2 is the inside of a line. An isolated pixel, degree 0, also becomes a node, but gets
    // no edge and so leaves no stroke.
    if (!img[p] || degree[p] == 2 || node[p] >= 0) continue;
    int id = nodes++;
    node[p] = id;
    if (degree[p] < 3) continue;
    // A flood fill gives touching junction pixels one id; otherwise a crossing several pixels wide
    // would split into several nodes.
    std::vector<int> stack{p};
    while (!stack.empty()) {
      int q = stack.back();
      stack.pop_back();
      int n = neighbours(q, buf);
      for (int k = 0; k < n; ++k) {
        int r = buf[k];
        if (degree[r] >= 3 && node[r] < 0) {
          node[r] = id;
          stack.push_back(r);
        }
      }
    }
  }

  std::vector<Edge> edges;
  std::vector<uint8_t> seen(w * h, 0);
  for (int p = 0; p < w * h; ++p) {
    if (node[p] < 0) continue;
    int n = neighbours(p, buf);
    int first[8];
    // The tracing below overwrites buf, so the neighbours of p need their own copy.
    std::copy(buf, buf + n, first);
    for (int k = 0; k < n; ++k) {
      int q = first[k];
      if (node[q] >= 0) {
        // Nodes side by side have no plain pixel between them. The pair is met from both sides; p
        // < q keeps it once.
        if (node[q] != node[p] && p < q) edges.push_back({{node[p], node[q]}, {p, q}});
        continue;
      }
      // Already traced, for instance from the edge's other end.
      if (seen[q]) continue;
      Edge e{{node[p], -1}, {p, q}};
      seen[q] = 1;
      int prev = p, cur = q;
      while (true) {
        int m = neighbours(cur, buf), next = -1;
        for (int j = 0; j < m; ++j) {
          // Plain pixels are entered once, nodes any number of times. Excluding prev stops the
          // walk from stepping straight back into the node it left.
          if (buf[j] != prev && (node[buf[j]] >= 0 || !seen[buf[j]])) next = buf[j];
        }
        if (next < 0) break;
        e.pixels.push_back(next);
        if (node[next] >= 0) {
          e.ends[1] = node[next];
          break;
        }
        seen[next] = 1;
        prev = cur;
        cur = next;
      }
      if (e.ends[1] < 0) continue;  // ran into itself; cannot happen on a clean skeleton
      // A pixel touching two pixels of one cluster yields a three-pixel edge from the node to
      // itself, which is no real loop.
      if (e.ends[0] == e.ends[1] && e.pixels.size() < 5) continue;
      edges.push_back(std::move(e));
    }
  }
  for (int p = 0; p < w * h; ++p) {  // closed loops with no end or junction on them
    if (!img[p] || node[p] >= 0 || seen[p]) continue;
    Edge e{{-1, -1}, {p}};
    seen[p] = 1;
    int prev = -1, cur = p;
    while (true) {
      int m = neighbours(cur, buf), next = -1;
      for (int j = 0; j < m; ++j) {
        if (buf[j] != prev && !seen[buf[j]]) next = buf[j];
      }
      if (next < 0) break;
      seen[next] = 1;
      e.pixels.push_back(next);
      prev = cur;
      cur = next;
    }
    e.pixels.push_back(p);
    edges.push_back(std::move(e));
  }

  // Junction clusters linked by a very short edge are one crossing.
  std::vector<int> parent(nodes);
  std::iota(parent.begin(), parent.end(), 0);
  std::function<int(int)> root = [&](int a) {
    return parent[a] == a ? a : parent[a] = root(parent[a]);
  };
  std::vector<int> endDegree(nodes, 0);
  for (const Edge& e : edges) {
    if (e.ends[0] >= 0) endDegree[e.ends[0]]++, endDegree[e.ends[1]]++;
  }
  // With a scale of 128 this is 8.96, so spurs of up to 8 pixels go and those of 9 stay.
  const double spur = std::max(3.0, 0.07 * scale);
  for (Edge& e : edges) {
    if (e.ends[0] < 0 || e.ends[0] == e.ends[1]) continue;
    // The count includes both end pixels, so at most two lie between the clusters. endDegree is
    // not updated while merging, so the choice does not depend on edge order.
    if (endDegree[e.ends[0]] >= 3 && endDegree[e.ends[1]] >= 3 && e.pixels.size() <= 4) {
      parent[root(e.ends[0])] = root(e.ends[1]);
      e.alive = false;
    }
  }
  // Short spurs from a junction to a free end are thinning artefacts of corners and stroke ends.
  for (int round = 0; round < 2; ++round) {
    std::vector<int> deg(nodes, 0);
    for (const Edge& e : edges) {
      if (e.alive && e.ends[0] >= 0) deg[root(e.ends[0])]++, deg[root(e.ends[1])]++;
    }
    for (Edge& e : edges) {
      if (!e.alive || e.ends[0] < 0) continue;
      int a = root(e.ends[0]), b = root(e.ends[1]);
      bool freeA = deg[a] == 1, freeB = deg[b] == 1;
      // Two free ends make a short stroke of its own, and no free end a link between junctions;
      // both kinds stay.
      if (freeA == freeB || e.pixels.size() >= spur) continue;
      int junction = freeA ? b : a;
      // deg drops with each removal, so a junction of three ends loses one spur at most and keeps
      // a line running through it.
      if (deg[junction] < 3) continue;
      e.alive = false;
      deg[a]--, deg[b]--;
    }
  }

  // At each junction, pair the edge ends that run straight on; a junction left with two ends
  // joins them whatever the angle.
  struct End {
    int edge, side;
    double dx, dy;
  };
  std::vector<std::vector<End>> at(nodes);
  auto px = [&](int p) { return Vec2{p % w + 0.5, p / w + 0.5}; };
  for (size_t i = 0; i < edges.size(); ++i) {
    const Edge& e = edges[i];
    if (!e.alive || e.ends[0] < 0) continue;
    for (int side = 0; side < 2; ++side) {
      size_t n = e.pixels.size();
      // Measured over up to eight pixels, because a single pixel step only allows multiples of 45
      // degrees. The direction points away from the junction at either end.
      size_t k = std::min<size_t>(n - 1, 8);
      Vec2 a = px(side == 0 ? e.pixels[0] : e.pixels[n - 1]);
      Vec2 b = px(side == 0 ? e.pixels[k] : e.pixels[n - 1 - k]);
      double len = std::hypot(b.x - a.x, b.y - a.y);
      // An edge that is back at its first pixel within this reach has no direction; dividing by 1
      // leaves a zero vector.
      if (len < 1e-9) len = 1;
      at[root(e.ends[side])].push_back(
          {static_cast<int>(i), side, (b.x - a.x) / len, (b.y - a.y) / len});
    }
  }
  std::vector<std::array<int, 2>> link(edges.size() * 2, {-1, -1});  // (edge, side) -> partner
  auto L = [&](int edge, int side) -> std::array<int, 2>& { return link[edge * 2 + side]; };
  for (auto& ends : at) {
    if (ends.size() < 2) continue;
    std::vector<bool> used(ends.size(), false);
    while (true) {
      // With two ends, -2 accepts any angle, as straight cannot fall below -1. With more, the bar
      // is cos 40 degrees, about 0.77: in a T the halves of the bar score near 1 and join, while
      // the stem scores near 0 with either and stays a stroke of its own.
      double best = ends.size() == 2 ? -2.0 : std::cos(40.0 * 3.14159265358979 / 180.0);
      int bi = -1, bj = -1;
      for (size_t i = 0; i < ends.size(); ++i) {
        for (size_t j = i + 1; j < ends.size(); ++j) {
          if (used[i] || used[j] || ends[i].edge == ends[j].edge) continue;
          double straight = -(ends[i].dx * ends[j].dx + ends[i].dy * ends[j].dy);
          if (straight > best) best = straight, bi = static_cast<int>(i), bj = static_cast<int>(j);
        }
      }
      if (bi < 0) break;
      used[bi] = used[bj] = true;
      // Links are stored in both directions, so a walk can cross the junction from either edge.
      L(ends[bi].edge, ends[bi].side) = {ends[bj].edge, ends[bj].side};
      L(ends[bj].edge, ends[bj].side) = {ends[bi].edge, ends[bi].side};
    }
  }

  // Walk the linked edges into strokes.
  std::vector<bool> done(edges.size(), false);
  std::vector<std::vector<int>> paths;
  // Enters each edge at one side and leaves by the other, reading the pixels backwards when it
  // enters at side 1. It stops at a side with no partner, or at a finished edge, which is how a
  // ring ends.
  auto walk = [&](int edge, int enterSide) {
    std::vector<int> path;
    int cur = edge, side = enterSide;
    while (cur >= 0 && !done[cur]) {
      done[cur] = true;
      const std::vector<int>& px2 = edges[cur].pixels;
      if (side == 0) {
        path.insert(path.end(), px2.begin(), px2.end());
      } else {
        path.insert(path.end(), px2.rbegin(), px2.rend());
      }
      std::array<int, 2> next = L(cur, 1 - side);
      cur = next[0];
      side = next[1];
    }
    paths.push_back(std::move(path));
  };
  for (size_t i = 0; i < edges.size(); ++i) {
    if (!edges[i].alive || done[i]) continue;
    if (edges[i].ends[0] < 0) {
      done[i] = true;
      paths.push_back(edges[i].pixels);
      continue;
    }
    // A chain has to start at an unlinked side, or it would come out in two parts. Edges linked at
    // both sides wait for a walk to reach them.
    if (L(static_cast<int>(i), 0)[0] < 0)
      walk(static_cast<int>(i), 0);
    else if (L(static_cast<int>(i), 1)[0] < 0)
      walk(static_cast<int>(i), 1);
  }
  for (size_t i = 0; i < edges.size(); ++i) {  // rings of linked edges
    if (edges[i].alive && !done[i]) walk(static_cast<int>(i), 0);
  }

  // Pixel chains to simplified polylines in our writing direction and order.
  Glyph glyph;
  // Douglas-Peucker with a tolerance of 0.8 pixel. It appends only the end point of each range, so
  // the caller must put the first point into out beforehand.
  std::function<void(const Polyline&, size_t, size_t, Polyline&)> simplify =
      [&](const Polyline& p, size_t a, size_t b, Polyline& out) {
        double worst = 0;
        size_t wi = a;
        double lx = p[b].x - p[a].x, ly = p[b].y - p[a].y, ln = std::hypot(lx, ly);
        for (size_t i = a + 1; i < b; ++i) {
          // When both ends coincide there is no chord to measure from, so the distance to the
          // shared point is used.
          double d = ln < 1e-9 ? std::hypot(p[i].x - p[a].x, p[i].y - p[a].y)
                               : std::fabs((p[i].x - p[a].x) * ly - (p[i].y - p[a].y) * lx) / ln;
          if (d > worst) worst = d, wi = i;
        }
        if (worst > 0.8) {
          simplify(p, a, wi, out);
          simplify(p, wi, b, out);
        } else {
          out.push_back(p[b]);
        }
      };
  // A traced path turns into pen strokes the way a writer would make them: it is broken at its
  // sharp corners, each piece runs left to right or top down, and a piece is joined to the next
  // where a horizontal turns down or a vertical turns right (the usual turning strokes). A closed
  // path is opened at a corner first.
  const double window = std::max(3.0, 0.05 * scale);
  const double minLen = std::max(3.0, 0.025 * scale);
  // Returns the turning angle at each point in radians and the cumulative lengths. The angle
  // compares the chords about one window back and ahead, which evens out pixel steps. It stays 0
  // where either side has less than 60% of a window, as near the ends of an open path.
  auto turns = [&](const Polyline& p, size_t from, size_t to) {
    std::vector<double> cum(p.size(), 0.0), turn(p.size(), 0.0);
    for (size_t i = 1; i < p.size(); ++i) {
      cum[i] = cum[i - 1] + std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
    }
    size_t lo = 0, hi = 0;
    for (size_t i = from; i < to; ++i) {
      while (lo < i && cum[i] - cum[lo] > window) ++lo;
      if (hi < i) hi = i;
      while (hi + 1 < p.size() && cum[hi] - cum[i] < window) ++hi;
      if (lo == i || hi == i || cum[i] - cum[lo] < window * 0.6 ||
          cum[hi] - cum[i] < window * 0.6) {
        continue;
      }
      double ax = p[i].x - p[lo].x, ay = p[i].y - p[lo].y, bx = p[hi].x - p[i].x,
             by = p[hi].y - p[i].y;
      double c = (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
      turn[i] = std::acos(std::clamp(c, -1.0, 1.0));
    }
    return std::make_pair(turn, cum);
  };
  auto horizontal = [](const Polyline& p) {
    return std::fabs(p.back().x - p.front().x) > std::fabs(p.back().y - p.front().y);
  };
  auto near = [](const Vec2& a, const Vec2& b) { return std::hypot(a.x - b.x, a.y - b.y) < 0.5; };
  for (const std::vector<int>& path : paths) {
    if (path.size() < 2) continue;
    Polyline raw;
    for (int p : path) {
      Vec2 v = px(p);
      if (raw.empty() || std::hypot(raw.back().x - v.x, raw.back().y - v.y) > 0.1) raw.push_back(v);
    }
    if (raw.size() < 2) continue;
    bool closed = raw.size() > 8 &&
                  std::hypot(raw.front().x - raw.back().x, raw.front().y - raw.back().y) < 2.5;
    if (closed) {
      size_t n = raw.size();
      Polyline three;
      // In the middle of three copies each point has real neighbours on both sides, so a corner at
      // the seam is measured too. Index n + i there is raw[i].
      for (int k = 0; k < 3; ++k) three.insert(three.end(), raw.begin(), raw.end());
      std::vector<double> turn = turns(three, n, 2 * n).first;
      // Open it at its top-left corner, where a writer starts a box; a loop with no corner at
      // its sharpest bend.
      size_t m = std::max_element(turn.begin() + static_cast<long>(n),
                                  turn.begin() + static_cast<long>(2 * n)) -
                 turn.begin() - static_cast<long>(n);
      for (size_t i = 0; i < n; ++i) {
        // The smallest x + y is nearest the top left. If no point turns by more than 1.05 radians,
        // about 60 degrees, m stays at the sharpest bend.
        if (turn[n + i] > 1.05 && raw[i].x + raw[i].y < raw[m].x + raw[m].y) m = i;
      }
      // The opening point is stored at both ends, so the outline keeps its full length.
      Polyline open(raw.begin() + static_cast<long>(m), raw.end());
      open.insert(open.end(), raw.begin(), raw.begin() + static_cast<long>(m) + 1);
      raw = std::move(open);
    }
    auto [turn, cum] = turns(raw, 0, raw.size());
    if (cum.back() < minLen) continue;
    std::vector<size_t> cuts;
    const double limit = 60.0 * 3.14159265358979 / 180.0;
    for (size_t i = 1; i + 1 < raw.size(); ++i) {
      // Only the local peak of a bend is cut, and cuts lie at least a window apart; one rounded
      // corner would otherwise yield several.
      if (turn[i] < limit || turn[i] < turn[i - 1] || turn[i] < turn[i + 1]) continue;
      if (!cuts.empty() && cum[i] - cum[cuts.back()] < window) continue;
      cuts.push_back(i);
    }
    std::vector<Polyline> pieces;
    size_t begin = 0;
    // The last point acts as a final cut, so the loop also emits the tail. Neighbouring pieces
    // share their corner point, which lets near() find them again.
    cuts.push_back(raw.size() - 1);
    for (size_t c : cuts) {
      Polyline piece(raw.begin() + static_cast<long>(begin),
                     raw.begin() + static_cast<long>(c) + 1);
      begin = c;
      if (piece.size() < 2) continue;
      bool h = horizontal(piece);
      if (h ? piece.back().x < piece.front().x : piece.back().y < piece.front().y) {
        std::reverse(piece.begin(), piece.end());
      }
      if (!pieces.empty()) {
        Polyline& prev = pieces.back();
        bool ph = horizontal(prev);
        if (ph != h && near(prev.back(), piece.front())) {
          prev.insert(prev.end(), piece.begin() + 1, piece.end());
          continue;
        }
        // The path was traced against the writing direction, so this piece goes in front. A square
        // box traced clockwise from its top left first gives top plus right side; then the left
        // side is put before the bottom, making two strokes in all.
        if (ph != h && near(piece.back(), prev.front())) {
          piece.insert(piece.end(), prev.begin() + 1, prev.end());
          prev = std::move(piece);
          continue;
        }
      }
      pieces.push_back(std::move(piece));
    }
    for (const Polyline& piece : pieces) {
      double len = 0;
      for (size_t i = 1; i < piece.size(); ++i) {
        len += std::hypot(piece[i].x - piece[i - 1].x, piece[i].y - piece[i - 1].y);
      }
      if (len < minLen) continue;
      // The start point has to be there already, since simplify adds only end points.
      Polyline s{piece.front()};
      simplify(piece, 0, piece.size() - 1, s);
      for (Vec2& v : s) v = {v.x / scale, v.y / scale};
      glyph.strokes.push_back(std::move(s));
    }
  }
  // Strokes whose tops share a band of 0.08 are ordered by their left edge: tops at 0.10 and 0.15
  // are both in band 1, 0.17 is in band 2.
  auto key = [](const Polyline& p) {
    double top = 1e9, left = 1e9;
    for (const Vec2& v : p) top = std::min(top, v.y), left = std::min(left, v.x);
    return std::make_pair(std::floor(top / 0.08), left);
  };
  std::stable_sort(glyph.strokes.begin(), glyph.strokes.end(),
                   [&](const Polyline& a, const Polyline& b) { return key(a) < key(b); });
  return glyph;
}

struct FontHand::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  int size = 128;
};

std::unique_ptr<FontHand> FontHand::Open(const std::string& fontPath, std::string* error) {
  // The constructor is private, so make_unique cannot be used here. On an early return the
  // destructor releases whatever was opened.
  std::unique_ptr<FontHand> hand(new FontHand);
  hand->impl_ = std::make_unique<Impl>();
  if (FT_Init_FreeType(&hand->impl_->lib) != 0) {
    *error = "FreeType failed to start";
    return nullptr;
  }
  if (FT_New_Face(hand->impl_->lib, fontPath.c_str(), 0, &hand->impl_->face) != 0) {
    *error = "cannot open font " + fontPath;
    return nullptr;
  }
  FT_Set_Pixel_Sizes(hand->impl_->face, 0, hand->impl_->size);
  return hand;
}

// The face goes first, because closing the library also destroys the faces that belong to it.
FontHand::~FontHand() {
  if (impl_ && impl_->face) FT_Done_Face(impl_->face);
  if (impl_ && impl_->lib) FT_Done_FreeType(impl_->lib);
}

// Each load overwrites the face's one glyph slot, so calls on the same FontHand must not overlap.
// The output is written only on success.
bool FontHand::Shape(char32_t unicode, Glyph* glyph) {
  FT_Face face = impl_->face;
  FT_UInt index = FT_Get_Char_Index(face, unicode);
  // Index 0 is the font's missing-glyph symbol, which must not be traced as if it were the
  // character.
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    return false;
  }
  const int n = impl_->size, pad = 8, w = n + 2 * pad;
  // Ideographs sit in an em box from 0.88 em above the baseline to 0.12 em below it.
  const int ascent = static_cast<int>(std::lround(n * 0.88));
  std::vector<uint8_t> ink(w * w, 0);
  const FT_Bitmap& bm = face->glyph->bitmap;
  for (unsigned r = 0; r < bm.rows; ++r) {
    for (unsigned c = 0; c < bm.width; ++c) {
      int x = pad + face->glyph->bitmap_left + static_cast<int>(c);
      // bitmap_top counts upwards from the baseline while rows count downwards. For n = 128 ascent
      // is 113, so a bitmap_top of 113 puts the first row at y = 8, right below the padding.
      int y = pad + ascent - face->glyph->bitmap_top + static_cast<int>(r);
      if (x < 0 || y < 0 || x >= w || y >= w) continue;
      // The rendered bitmap holds 8-bit coverage; half covered or more counts as ink.
      if (bm.buffer[r * bm.pitch + c] >= 128) ink[y * w + x] = 1;
    }
  }
  Glyph g = TraceSkeleton(ink, w, w, n);
  for (Polyline& p : g.strokes) {
    // Takes the padding off again, 8 / 128 = 0.0625, so the em box spans 0 to 1. Ink inside the
    // padding ends up slightly outside that range.
    for (Vec2& v : p) v = {v.x - static_cast<double>(pad) / n, v.y - static_cast<double>(pad) / n};
  }
  if (g.strokes.empty()) return false;
  *glyph = std::move(g);
  return true;
}

}  // namespace handgen
