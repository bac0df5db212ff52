// Arbitrary point buffers through the parser and the feature extraction: nothing may be read
// beyond the buffer, and the features must stay finite whatever the coordinates.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "screcog_features.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<int16_t> pairs(size / 2);
  if (!pairs.empty()) std::memcpy(pairs.data(), data, pairs.size() * 2);
  const screcog::Ink ink = screcog::ParsePointBuffer(pairs.data(), pairs.size() / 2);
  float features[screcog::kFeatureDim];
  screcog::ExtractFeatures(ink, features);
  for (float f : features) {
    if (!std::isfinite(f) || f < 0) std::abort();
  }
  return 0;
}
