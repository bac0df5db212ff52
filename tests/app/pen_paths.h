// The pen paths the writing tests and benchmark draw with: the stroke medians of a few real
// characters, from "pen-paths.txt" staged beside the programs (written by the build from the same
// stroke data the recognizer is built from), and their place inside a writing box.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace scvtest {

struct PenPath {
  std::string character;                    // GBK
  std::vector<std::vector<POINT>> strokes;  // in a 1024-unit square, y up
};

// In the file's order; empty when the file is missing.
std::vector<PenPath> LoadPenPaths(const char* file = "pen-paths.txt");
// The path of `character`, or null.
const PenPath* FindPenPath(const std::vector<PenPath>& paths, const std::string& character);
// A path point inside a box's client area of `width` x `height`, 12 pixels clear of its edges.
POINT PenPointInBox(const POINT& p, int width, int height);

}  // namespace scvtest
