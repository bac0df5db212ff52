// A writing the recognition kernel reads as a near tie between 士 and 土, for the Wine tests of
// what the program tells the kernel about the text before it: alone it reads 士, after 领 土.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "screcog.h"

namespace scvtest {

inline std::vector<short> EarthOrScholar() {
  std::vector<short> tie;
  for (const std::vector<short>& s :
       std::vector<std::vector<short>>{{13, 35, 87, 35}, {50, 8, 50, 90}, {17, 90, 83, 90}}) {
    tie.insert(tie.end(), s.begin(), s.end());
    tie.insert(tie.end(), {-1, 0});
  }
  tie.insert(tie.end(), {-1, -1});
  tie.resize(2 * (SC_MAX_POINTS + 8), 0);
  return tie;
}

// The kernel's first candidate for the writing, "" when it finds none.
inline std::string FirstCandidate(std::vector<short>& points) {
  char slot[SC_RESULT_SLOT];
  return SCCharacterRecognize(points.data(), slot, SC_RANGE_HANZI) > 0 ? std::string(slot, 2)
                                                                       : std::string();
}

}  // namespace scvtest
