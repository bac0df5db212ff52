#include "font_strokes.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace screcog {

namespace {

constexpr int kRenderSize = 64;
// Spurs this short (pixels) at a free end are serifs and corner bumps, not strokes.
constexpr int kSpurLength = 4;

const int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
const int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Zhang-Suen thinning; the image has a blank border of one pixel.
void Thin(std::vector<uint8_t>* img, int w, int h) {
  std::vector<uint8_t>& a = *img;
  auto at = [&](int x, int y) { return a[y * w + x] ? 1 : 0; };
  std::vector<int> kill;
  for (bool changed = true; changed;) {
    changed = false;
    for (int pass = 0; pass < 2; ++pass) {
      kill.clear();
      for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
          if (!a[y * w + x]) continue;
          // p2..p9 clockwise from north.
          const int p[8] = {at(x, y - 1), at(x + 1, y - 1), at(x + 1, y), at(x + 1, y + 1),
                            at(x, y + 1), at(x - 1, y + 1), at(x - 1, y), at(x - 1, y - 1)};
          int n = 0, t = 0;
          for (int i = 0; i < 8; ++i) {
            n += p[i];
            t += !p[i] && p[(i + 1) % 8];
          }
          if (n < 2 || n > 6 || t != 1) continue;
          if (pass == 0 ? ((p[0] && p[2] && p[4]) || (p[2] && p[4] && p[6]))
                        : ((p[0] && p[2] && p[6]) || (p[0] && p[4] && p[6])))
            continue;
          kill.push_back(y * w + x);
        }
      }
      for (int i : kill) a[i] = 0;
      changed = changed || !kill.empty();
    }
  }
}

// A traced path turns sharply where one pen stroke meets another (the corners of a box, the
// bend of a hook): it is cut there, at the sharpest point of each bend.
std::vector<Stroke> SplitAtCorners(const Stroke& s) {
  constexpr int kReach = 3;            // pixels either side when measuring the turn
  constexpr float kCornerCos = 0.45f;  // turns of more than about 63 degrees
  const int n = static_cast<int>(s.size());
  std::vector<float> turn(n, 1);  // cosine of the turn at each point
  for (int i = kReach; i + kReach < n; ++i) {
    const float ax = s[i].x - s[i - kReach].x, ay = s[i].y - s[i - kReach].y;
    const float bx = s[i + kReach].x - s[i].x, by = s[i + kReach].y - s[i].y;
    const float la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la > 0 && lb > 0) turn[i] = (ax * bx + ay * by) / (la * lb);
  }
  std::vector<Stroke> parts;
  int from = 0;
  for (int i = kReach; i + kReach < n; ++i) {
    if (turn[i] >= kCornerCos) continue;
    int sharpest = i;
    while (i + 1 + kReach < n && turn[i + 1] < kCornerCos) {
      ++i;
      if (turn[i] < turn[sharpest]) sharpest = i;
    }
    parts.emplace_back(s.begin() + from, s.begin() + sharpest + 1);
    from = sharpest;
  }
  parts.emplace_back(s.begin() + from, s.end());
  return parts;
}

// The direction a hand draws a straight piece: flat ones rightwards, all others downwards.
void OrientAsWritten(Stroke* s) {
  const float dx = s->back().x - s->front().x, dy = s->back().y - s->front().y;
  const bool flat = std::fabs(dy) < 0.36f * std::fabs(dx);
  if ((flat && dx < 0) || (!flat && dy < 0)) std::reverse(s->begin(), s->end());
}

}  // namespace

Ink TraceSkeleton(std::vector<uint8_t> img, int w, int h) {
  Ink out;
  if (w < 3 || h < 3 || img.size() != static_cast<size_t>(w) * h) return out;
  for (int x = 0; x < w; ++x) img[x] = img[(h - 1) * w + x] = 0;
  for (int y = 0; y < h; ++y) img[y * w] = img[y * w + w - 1] = 0;
  Thin(&img, w, h);
  // Nodes: free ends (one neighbour group) and junctions (three or more), judged by the number
  // of ink runs around a pixel so that staircase diagonals do not count as branches.
  std::vector<uint8_t> node(img.size(), 0);
  for (int y = 1; y < h - 1; ++y) {
    for (int x = 1; x < w - 1; ++x) {
      if (!img[y * w + x]) continue;
      int runs = 0, n = 0;
      for (int i = 0; i < 8; ++i) {
        const bool on = img[(y + kDy[i]) * w + x + kDx[i]];
        const bool next = img[(y + kDy[(i + 1) % 8]) * w + x + kDx[(i + 1) % 8]];
        n += on;
        runs += on && !next;
      }
      node[y * w + x] = (n <= 1 || runs == 1 || runs >= 3) ? 1 : 0;
    }
  }
  std::vector<uint8_t> used(img.size(), 0);
  struct Piece {
    std::vector<int> px;
  };
  std::vector<Piece> pieces;
  auto walk = [&](int start, int first) {
    std::vector<int> path{start, first};
    used[first] = node[first] ? used[first] : 1;
    int cur = first;
    while (!node[cur]) {
      int next = -1;
      // A neighbouring node ends the piece; else the next unused pixel, straight before diagonal.
      for (int pref = 0; pref < 2 && next < 0; ++pref) {
        for (int i = pref; i < 8; i += 2) {
          const int q = cur + kDy[i] * w + kDx[i];
          if (!img[q] || q == path[path.size() - 2]) continue;
          if (node[q] && !(q == start && path.size() < 3)) {
            next = q;
            break;
          }
          if (!node[q] && !used[q]) {
            next = q;
            break;
          }
        }
      }
      if (next < 0) break;
      path.push_back(next);
      if (!node[next]) used[next] = 1;
      cur = next;
    }
    return path;
  };
  for (int p = 0; p < w * h; ++p) {
    if (!node[p]) continue;
    for (int i = 0; i < 8; ++i) {
      const int q = p + kDy[i] * w + kDx[i];
      if (!img[q]) continue;
      if (node[q]) {
        // Two nodes side by side: one short piece, taken once.
        if (q > p) pieces.push_back({{p, q}});
        continue;
      }
      if (used[q]) continue;
      used[q] = 1;
      pieces.push_back({walk(p, q)});
    }
  }
  // Closed loops without any node.
  for (int p = 0; p < w * h; ++p) {
    if (!img[p] || used[p] || node[p]) continue;
    used[p] = 1;
    for (int i = 0; i < 8; ++i) {
      const int q = p + kDy[i] * w + kDx[i];
      if (img[q] && !used[q] && !node[q]) {
        used[q] = 1;
        std::vector<int> path = walk(p, q);
        path.push_back(p);
        pieces.push_back({std::move(path)});
        break;
      }
    }
  }
  // Count the pieces meeting each node to tell spurs (free end on a junction) from lone strokes.
  std::vector<int> degree(img.size(), 0);
  for (const Piece& pc : pieces) {
    ++degree[pc.px.front()];
    ++degree[pc.px.back()];
  }
  std::vector<std::pair<float, Stroke>> strokes;
  for (const Piece& pc : pieces) {
    const int a = pc.px.front(), b = pc.px.back();
    const bool spur = (degree[a] == 1) != (degree[b] == 1);
    if (spur && static_cast<int>(pc.px.size()) <= kSpurLength) continue;
    if (pc.px.size() < 2 && !(degree[a] == 1)) continue;
    Stroke s;
    for (int p : pc.px) s.push_back({static_cast<float>(p % w), static_cast<float>(p / w)});
    // Light smoothing of the pixel staircase.
    Stroke sm = s;
    for (size_t i = 1; i + 1 < s.size(); ++i)
      sm[i] = {(s[i - 1].x + 2 * s[i].x + s[i + 1].x) / 4,
               (s[i - 1].y + 2 * s[i].y + s[i + 1].y) / 4};
    for (Stroke& part : SplitAtCorners(sm)) {
      OrientAsWritten(&part);
      float top = 1e9f, left = 1e9f;
      for (const Point& q : part) {
        top = std::min(top, q.y);
        left = std::min(left, q.x);
      }
      strokes.emplace_back(top * 4 + left, std::move(part));
    }
  }
  std::stable_sort(strokes.begin(), strokes.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& s : strokes) out.push_back(std::move(s.second));
  return out;
}

FontShapes::FontShapes(const std::string& path, int faceIndex, std::string* error) {
  error->clear();
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) {
    *error = "cannot start FreeType";
    return;
  }
  library_ = lib;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), faceIndex, &face)) {
    *error = "cannot open font " + path;
    return;
  }
  face_ = face;
  FT_Set_Pixel_Sizes(face, 0, kRenderSize);
}

FontShapes::~FontShapes() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

Ink FontShapes::Strokes(uint32_t unicode) {
  Ink ink;
  FT_Face face = static_cast<FT_Face>(face_);
  if (!face) return ink;
  const FT_UInt glyph = FT_Get_Char_Index(face, unicode);
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) return ink;
  const FT_Bitmap& bm = face->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return ink;
  const int w = static_cast<int>(bm.width) + 2, h = static_cast<int>(bm.rows) + 2;
  std::vector<uint8_t> img(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < static_cast<int>(bm.rows); ++y)
    for (int x = 0; x < static_cast<int>(bm.width); ++x)
      img[(y + 1) * w + x + 1] = bm.buffer[y * bm.pitch + x] >= 128;
  ink = TraceSkeleton(std::move(img), w, h);
  // Into the 1024 box, the glyph centred.
  const float scale = 1024.0f / kRenderSize;
  const float ox = 512 - scale * w / 2, oy = 512 - scale * h / 2;
  for (Stroke& s : ink)
    for (Point& p : s) p = {ox + p.x * scale, oy + p.y * scale};
  return ink;
}

}  // namespace screcog
