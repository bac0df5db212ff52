#include "ink_store.h"

#include <cstring>

namespace scv {

CInkStore::CInkStore() {
  std::memset(points, 0, sizeof points);
  std::memset(strokes, 0, sizeof strokes);
  std::memset(characters, 0, sizeof characters);
  std::memset(results, 0, sizeof results);
}

void CInkStore::Reset() {
  pointCount = strokeCount = characterCount = 0;
}

}  // namespace scv
