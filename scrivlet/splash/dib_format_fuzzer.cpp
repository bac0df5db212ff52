// Feeds arbitrary files to the bitmap reader; every offset it accepts is then read in full from
// an exactly sized copy, so a bound it failed to check shows up as an out-of-range read.
#include <cstdint>
#include <vector>

#include "splash/dib_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!scv::IsBitmapFileHeader(data, size)) return 0;
  std::vector<uint8_t> block(data + scv::kBmpFileHeaderSize, data + size);
  scv::DibFacts facts;
  if (scv::ParseDibBlock(block.data(), block.size(), &facts) != scv::DibStatus::kOk) return 0;
  const uint8_t* base = block.data();
  volatile unsigned sum = 0;
  size_t tableBytes = static_cast<size_t>(facts.numColors) * facts.paletteEntrySize;
  for (size_t i = 0; i < tableBytes; ++i) sum += base[facts.colorTableOffset + i];
  for (size_t i = 0; i < facts.bitsSize; ++i) sum += base[facts.bitsOffset + i];
  (void)sum;
  return 0;
}
