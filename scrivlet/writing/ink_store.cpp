#include "ink_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace scv {

bool IsEmptyInkRect(const Rect& r) {
  return r == kEmptyInkRect;
}

void WidenInkRect(Rect& r, int x, int y) {
  r.left = std::min(r.left, x);
  r.top = std::min(r.top, y);
  r.right = std::max(r.right, x);
  r.bottom = std::max(r.bottom, y);
}

void WidenInkRect(Rect& r, const Rect& by) {
  r.left = std::min(r.left, by.left);
  r.top = std::min(r.top, by.top);
  r.right = std::max(r.right, by.right);
  r.bottom = std::max(r.bottom, by.bottom);
}

bool InkApart(const Rect& a, const Rect& b) {
  if (IsEmptyInkRect(a) || IsEmptyInkRect(b)) return false;
  const int h = std::max(std::abs(a.bottom - a.top), std::abs(b.bottom - b.top)) / 3;
  const int w = std::max(std::abs(a.right - a.left), std::abs(b.right - b.left)) / 3;
  return b.left - a.right > h || a.left - b.right > h || b.top - a.bottom > w ||
         a.top - b.bottom > w;
}

CInkStore::CInkStore() {
  std::memset(points, 0, sizeof points);
  std::memset(strokes, 0, sizeof strokes);
  std::memset(characters, 0, sizeof characters);
  std::memset(results, 0, sizeof results);
}

void CInkStore::Reset() {
  // Only the counters go back; old records stay in the arrays until they are overwritten.
  pointCount = strokeCount = characterCount = 0;
}

bool CInkStore::Full() const {
  return pointCount + 1 >= kMaxPoints || strokeCount + 1 >= kMaxStrokes ||
         characterCount + 1 >= kMaxCharacters;
}

void CInkStore::BeginStroke() {
  if (Full()) return;
  strokes[strokeCount].firstPoint = pointCount;
  strokes[strokeCount].rect = kEmptyInkRect;
  if (pointCount == 0 && strokeCount == 0 && characterCount == 0) {
    characters[0].firstStroke = 0;
    characters[0].rect = kEmptyInkRect;
  }
  // The slot a segmenting stroke may open.
  characters[characterCount + 1].firstStroke = strokeCount;
  characters[characterCount + 1].rect = kEmptyInkRect;
}

void CInkStore::AddPoint(int x, int y) {
  if (Full() || pointCount - strokes[strokeCount].firstPoint >= kMaxStrokePoints) return;
  points[pointCount] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  ++pointCount;
  WidenInkRect(strokes[strokeCount].rect, x, y);
}

void CInkStore::EndStroke(bool segmenting, bool continueWrite) {
  // The terminator always fits: BeginStroke and AddPoint keep one place free.
  points[std::min(pointCount, static_cast<int>(kMaxPoints) - 1)] = {-1, 0};
  // Index of the end mark, one past the last real point; PointBuffer stops before it.
  strokes[strokeCount].terminator = pointCount;
  if (Full()) return;
  InkStroke& stroke = strokes[strokeCount];
  if (segmenting && continueWrite && InkApart(characters[characterCount].rect, stroke.rect)) {
    // BeginStroke has already set firstStroke in this slot.
    ++characterCount;
    characters[characterCount].rect = stroke.rect;
    characters[characterCount].lastStroke = strokeCount;
  } else {
    WidenInkRect(characters[characterCount].rect, stroke.rect);
    characters[characterCount].lastStroke = strokeCount;
  }
  // Steps over the end mark, so the next stroke starts behind it.
  ++pointCount;
  ++strokeCount;
}

std::vector<int16_t> CInkStore::StrokesBuffer(int firstStroke, int lastStroke,
                                              int strokeEnd) const {
  std::vector<int16_t> buffer;
  for (int s = std::max(firstStroke, 0); s <= lastStroke && s < strokeEnd; ++s) {
    const InkStroke& stroke = strokes[s];
    for (int p = stroke.firstPoint; p < stroke.terminator && p < kMaxPoints; ++p) {
      buffer.push_back(points[p].x);
      buffer.push_back(points[p].y);
    }
    buffer.push_back(-1);
    buffer.push_back(0);
  }
  buffer.push_back(-1);
  buffer.push_back(-1);
  return buffer;
}

std::vector<int16_t> CInkStore::PointBuffer(int c, bool counted) const {
  const int strokeEnd = counted ? strokeCount : static_cast<int>(kMaxStrokes);
  if (c < 0 || c >= kMaxCharacters) return StrokesBuffer(0, -1, 0);
  return StrokesBuffer(characters[c].firstStroke, characters[c].lastStroke, strokeEnd);
}

int CInkStore::MergeCharacters() {
  int n = characterCount + 1;
  // Going from last to first, a merged character is compared again, with its widened rectangle,
  // against the one before it.
  for (int k = n - 1; k >= 1; --k) {
    if (InkApart(characters[k].rect, characters[k - 1].rect)) continue;
    WidenInkRect(characters[k - 1].rect, characters[k].rect);
    characters[k - 1].lastStroke = characters[k].lastStroke;
    for (int j = k + 1; j < n; ++j) characters[j - 1] = characters[j];
    --n;
  }
  // characterCount is left unchanged, so the caller has to use this number.
  return n;
}

int CInkStore::RejoinCharacters(int n, const ReadingDistance& distance) {
  if (n > kMaxCharacters) n = kMaxCharacters;
  if (n < 2 || !distance) return n;
  // Each run of strokes is read once, however often it is compared.
  std::map<std::pair<int, int>, double> read;
  auto reading = [&](int first, int last) {
    auto at = read.find({first, last});
    if (at != read.end()) return at->second;
    const double d = distance(StrokesBuffer(first, last, strokeCount));
    return read[{first, last}] = d < 0 ? -1.0 : d;
  };
  for (;;) {
    // The clearest whole of two or three neighbours (a character of three strokes apart, 川).
    int best = -1, bestCount = 0;
    double bestRatio = kWholeReadsBetter;
    for (int count = 2; count <= kRejoinMost; ++count) {
      for (int i = 0; i + count <= n; ++i) {
        double sum = 0;
        bool readable = true;
        for (int j = i; j < i + count && readable; ++j) {
          const double d = reading(characters[j].firstStroke, characters[j].lastStroke);
          readable = d > 0;
          sum += d;
        }
        // A part or a whole that reads as nothing cannot be compared.
        if (!readable) continue;
        const double whole =
            reading(characters[i].firstStroke, characters[i + count - 1].lastStroke);
        if (whole < 0) continue;
        const double ratio = whole / (sum / count);
        if (ratio < bestRatio) {
          bestRatio = ratio;
          best = i;
          bestCount = count;
        }
      }
    }
    if (best < 0) return n;
    for (int j = best + 1; j < best + bestCount; ++j)
      WidenInkRect(characters[best].rect, characters[j].rect);
    characters[best].lastStroke = characters[best + bestCount - 1].lastStroke;
    for (int j = best + bestCount; j < n; ++j) characters[j - bestCount + 1] = characters[j];
    n -= bestCount - 1;
  }
}

}  // namespace scv
