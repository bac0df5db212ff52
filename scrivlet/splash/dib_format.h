// Reading the facts of a device-independent bitmap held in memory, for the splash picture's CDib.
// Every offset it reports has been checked against the block, so a cut-short or lying file is
// refused here instead of being read past its end by the painting code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace scv {

enum { kBmpFileHeaderSize = 14, kDibMaxSide = 65534 };

enum class DibStatus {
  kOk,
  kNotBitmapFile,  // no "BM" file header
  kTooLarge,       // width or height above 65534
  kNotDib,         // header, colour table or pixel bits do not lie inside the block
};

struct DibFacts {
  // 40 for the info header, 108 or 124 for the larger ones that extend it; anything else is read
  // as the core header.
  uint32_t headerSize = 0;
  bool infoHeader = false;  // one of the info headers: the colour table starts after its full size
  unsigned width = 0, height = 0;  // low 16 bits, unsigned
  unsigned bitCount = 0;
  unsigned numColors = 0;         // colour-table entries
  unsigned paletteEntrySize = 0;  // 4 after an info header, 3 after a core header
  size_t colorTableOffset = 0;    // offsets into the block (the file after its 14-byte header)
  size_t bitsOffset = 0;
  size_t bitsSize = 0;  // bytes of pixel data the painting functions read
  // The header's full width and height (absolute): the extent of the pixel data to paint.
  unsigned columns = 0, rows = 0;
  uint32_t compression = 0;
};

// True when `file` starts with a 14-byte bitmap file header ("BM").
bool IsBitmapFileHeader(const uint8_t* file, size_t size);
// Reads the block that follows the file header.
DibStatus ParseDibBlock(const uint8_t* block, size_t size, DibFacts* facts);

struct DibColor {
  uint8_t red, green, blue;
};
// The colour table of a block that ParseDibBlock accepted, in table order.
std::vector<DibColor> ReadColorTable(const uint8_t* block, const DibFacts& facts);

}  // namespace scv
