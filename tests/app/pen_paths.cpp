/*
 * Reads pen paths from a text file, one character per line, looks them up by character, and scales
 * their points into a box's pixels.
 */
#include "pen_paths.h"

#include <cstdio>
#include <fstream>

namespace scvtest {

std::vector<PenPath> LoadPenPaths(const char* file) {
  std::vector<PenPath> paths;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    PenPath path{line.substr(0, space), {{}}};
    // Strokes are separated by ';', points by blanks.
    std::string word;
    // Runs one step past the end, where a made-up blank flushes the last point.
    for (size_t i = space + 1; i <= line.size(); ++i) {
      const char ch = i < line.size() ? line[i] : ' ';
      if (ch == ' ' || ch == ';') {
        int x = 0, y = 0;
        if (std::sscanf(word.c_str(), "%d,%d", &x, &y) == 2) path.strokes.back().push_back({x, y});
        word.clear();
        if (ch == ';') path.strokes.emplace_back();
      } else {
        word.push_back(ch);
      }
    }
    paths.push_back(path);
  }
  return paths;
}

const PenPath* FindPenPath(const std::vector<PenPath>& paths, const std::string& character) {
  for (const PenPath& p : paths)
    if (p.character == character) return &p;
  return nullptr;
}

POINT PenPointInBox(const POINT& p, int width, int height) {
  // Turns y over: with height 280, y 900 gives 12 (top margin) and y -124 gives 12 + 1024 * 256 /
  // 1024 = 268.
  return {12 + p.x * (width - 24) / 1024, 12 + (900 - p.y) * (height - 24) / 1024};
}

}  // namespace scvtest
