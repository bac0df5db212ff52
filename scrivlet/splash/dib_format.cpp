#include "dib_format.h"

namespace scv {

namespace {

uint32_t Le16(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

enum { kInfoHeaderSize = 40, kCoreHeaderSize = 12, kBiRgb = 0, kBiBitfields = 3 };
// The larger headers that image tools write by default: the info header's fields at the same
// places, followed by colour masks, colour space and profile fields that this reader leaves alone.
enum { kV4HeaderSize = 108, kV5HeaderSize = 124 };

}  // namespace

bool IsBitmapFileHeader(const uint8_t* file, size_t size) {
  return size >= kBmpFileHeaderSize && Le16(file) == 0x4D42;
}

DibStatus ParseDibBlock(const uint8_t* block, size_t size, DibFacts* f) {
  *f = DibFacts();
  if (size < 4) return DibStatus::kNotDib;
  f->headerSize = Le32(block);
  f->infoHeader = f->headerSize == kInfoHeaderSize || f->headerSize == kV4HeaderSize ||
                  f->headerSize == kV5HeaderSize;
  size_t headerBytes = f->infoHeader ? f->headerSize : size_t{kCoreHeaderSize};
  if (size < headerBytes) return DibStatus::kNotDib;

  // The painting calls use the header's own full-width fields, so those bound the pixel data.
  int64_t fullWidth, fullHeight;
  uint32_t compression = kBiRgb, sizeImage = 0;
  if (f->infoHeader) {
    fullWidth = static_cast<int32_t>(Le32(block + 4));
    fullHeight = static_cast<int32_t>(Le32(block + 8));
    f->bitCount = Le16(block + 14);
    compression = Le32(block + 16);
    sizeImage = Le32(block + 20);
    f->numColors = Le32(block + 32) & 0xFFFF;
    f->paletteEntrySize = 4;
  } else {
    fullWidth = Le16(block + 4);
    fullHeight = Le16(block + 6);
    f->bitCount = Le16(block + 10);
    f->paletteEntrySize = 3;
  }
  f->width = static_cast<unsigned>(fullWidth) & 0xFFFF;
  f->height = static_cast<unsigned>(fullHeight) & 0xFFFF;
  if (f->width > kDibMaxSide || f->height > kDibMaxSide) return DibStatus::kTooLarge;

  if (f->numColors == 0) {
    switch (f->bitCount) {
      case 1:
        f->numColors = 2;
        break;
      case 4:
        f->numColors = 16;
        break;
      case 8:
        f->numColors = 256;
        break;
      default:
        f->numColors = 0;
        break;
    }
  }
  f->colorTableOffset = headerBytes;
  f->bitsOffset = headerBytes + static_cast<size_t>(f->numColors) * f->paletteEntrySize;
  size_t tableEnd = f->bitsOffset;
  // Three colour masks follow the 40-byte info header of a bit-field bitmap (the larger headers
  // hold them inside); the platform reads them.
  if (f->headerSize == kInfoHeaderSize && compression == kBiBitfields &&
      tableEnd < headerBytes + 12)
    tableEnd = headerBytes + 12;
  if (tableEnd > size) return DibStatus::kNotDib;

  uint64_t absWidth = static_cast<uint64_t>(fullWidth < 0 ? -fullWidth : fullWidth);
  uint64_t absHeight = static_cast<uint64_t>(fullHeight < 0 ? -fullHeight : fullHeight);
  f->compression = compression;
  if (compression == kBiRgb || compression == kBiBitfields) {
    if (f->bitCount == 0 || f->bitCount > 32) return DibStatus::kNotDib;
    uint64_t stride = (absWidth * f->bitCount + 31) / 32 * 4;
    uint64_t bytes = stride * absHeight;  // both factors below 2^38 and 2^31: no overflow
    if (f->bitsOffset > size || bytes > size - f->bitsOffset) return DibStatus::kNotDib;
    f->bitsSize = static_cast<size_t>(bytes);
  } else {
    // Compressed bits: the header's image size says how much the platform consumes.
    if (sizeImage == 0 || f->bitsOffset > size || sizeImage > size - f->bitsOffset)
      return DibStatus::kNotDib;
    f->bitsSize = sizeImage;
    // The painting calls take the extents as int.
    if (absWidth > 0x7FFFFFFF || absHeight > 0x7FFFFFFF) return DibStatus::kNotDib;
  }
  f->columns = static_cast<unsigned>(absWidth);
  f->rows = static_cast<unsigned>(absHeight);
  return DibStatus::kOk;
}

std::vector<DibColor> ReadColorTable(const uint8_t* block, const DibFacts& facts) {
  std::vector<DibColor> colors(facts.numColors);
  for (unsigned i = 0; i < facts.numColors; ++i) {
    const uint8_t* entry = block + facts.colorTableOffset + i * facts.paletteEntrySize;
    colors[i] = DibColor{entry[2], entry[1], entry[0]};  // stored blue, green, red
  }
  return colors;
}

}  // namespace scv
