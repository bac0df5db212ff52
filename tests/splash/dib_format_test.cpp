// The bitmap reader's header facts and its bounds: every accepted offset lies inside the block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "splash/dib_format.h"

using scv::DibFacts;
using scv::DibStatus;
using scv::ParseDibBlock;

namespace {

typedef std::vector<uint8_t> Bytes;

void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// An info-header block with `tableEntries` colour entries and `bitsBytes` of pixel data; a
// `headerSize` of 108 or 124 gives the larger headers, with their extra fields left zero.
Bytes InfoBlock(int32_t w, int32_t h, int bpp, uint32_t used, size_t tableEntries, size_t bitsBytes,
                uint32_t compression = 0, uint32_t sizeImage = 0, uint32_t headerSize = 40) {
  Bytes b(headerSize + tableEntries * 4 + bitsBytes, 0);
  Put32(b, 0, headerSize);
  Put32(b, 4, static_cast<uint32_t>(w));
  Put32(b, 8, static_cast<uint32_t>(h));
  Put16(b, 12, 1);
  Put16(b, 14, bpp);
  Put32(b, 16, compression);
  Put32(b, 20, sizeImage);
  Put32(b, 32, used);
  return b;
}

Bytes CoreBlock(uint16_t w, uint16_t h, int bpp, size_t tableEntries, size_t bitsBytes,
                uint32_t headerSize = 12) {
  Bytes b(12 + tableEntries * 3 + bitsBytes, 0);
  Put32(b, 0, headerSize);
  Put16(b, 4, w);
  Put16(b, 6, h);
  Put16(b, 8, 1);
  Put16(b, 10, bpp);
  return b;
}

}  // namespace

TEST(DibFormat, FileHeaderNeedsFourteenBytesAndBM) {
  Bytes file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  EXPECT_TRUE(scv::IsBitmapFileHeader(file.data(), file.size()));
  EXPECT_FALSE(scv::IsBitmapFileHeader(file.data(), 13));
  file[1] = 'A';
  EXPECT_FALSE(scv::IsBitmapFileHeader(file.data(), file.size()));
}

TEST(DibFormat, HeaderFacts) {
  struct Case {
    const char* name;
    Bytes block;
    unsigned width, height, bitCount, numColors, entrySize;
    size_t bitsOffset, bitsSize;
  } cases[] = {
      // 24-bit: no colour table; rows padded to 4 bytes (3 px * 3 = 9 -> 12).
      {"rgb24", InfoBlock(3, 2, 24, 0, 0, 24), 3, 2, 24, 0, 4, 40, 24},
      {"pal8 full", InfoBlock(2, 2, 8, 0, 256, 8), 2, 2, 8, 256, 4, 40 + 1024, 8},
      {"pal8 used 2", InfoBlock(2, 2, 8, 2, 2, 8), 2, 2, 8, 2, 4, 48, 8},
      {"pal4", InfoBlock(5, 1, 4, 0, 16, 4), 5, 1, 4, 16, 4, 40 + 64, 4},
      {"pal1", InfoBlock(33, 1, 1, 0, 2, 8), 33, 1, 1, 2, 4, 48, 8},
      {"used low 16 bits", InfoBlock(1, 1, 8, 0x10002, 2, 4), 1, 1, 8, 2, 4, 48, 4},
      {"top-down", InfoBlock(2, -3, 24, 0, 0, 24), 2, 65533, 24, 0, 4, 40, 24},
      {"core pal8", CoreBlock(1, 1, 8, 256, 4), 1, 1, 8, 256, 3, 12 + 768, 4},
      // The larger headers extend the info header: its fields, the table after the whole header.
      {"v4 pal8", InfoBlock(2, 2, 8, 0, 256, 8, 0, 0, 108), 2, 2, 8, 256, 4, 108 + 1024, 8},
      {"v5 rgb24", InfoBlock(3, 2, 24, 0, 0, 24, 0, 0, 124), 3, 2, 24, 0, 4, 124, 24},
      {"v5 pal4 used 3", InfoBlock(5, 1, 4, 3, 3, 4, 0, 0, 124), 5, 1, 4, 3, 4, 124 + 12, 4},
      // The masks of a bit-field bitmap lie inside the larger headers.
      {"v5 bitfields", InfoBlock(2, 1, 32, 0, 0, 8, 3, 0, 124), 2, 1, 32, 0, 4, 124, 8},
      // Any other header size is read with the 12-byte layout.
      {"size 64 as core", CoreBlock(4, 1, 24, 0, 12, 64), 4, 1, 24, 0, 3, 12, 12},
      {"rle8", InfoBlock(2, 1, 8, 1, 1, 6, 1, 6), 2, 1, 8, 1, 4, 44, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DibFacts f;
    ASSERT_EQ(ParseDibBlock(c.block.data(), c.block.size(), &f), DibStatus::kOk);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    EXPECT_EQ(f.bitCount, c.bitCount);
    EXPECT_EQ(f.numColors, c.numColors);
    EXPECT_EQ(f.paletteEntrySize, c.entrySize);
    EXPECT_EQ(f.bitsOffset, c.bitsOffset);
    EXPECT_EQ(f.bitsSize, c.bitsSize);
  }
}

TEST(DibFormat, RefusesWhatDoesNotFitTheBlock) {
  Bytes infoCut = InfoBlock(1, 1, 24, 0, 0, 4);
  infoCut.resize(39);
  Bytes v5Cut = InfoBlock(1, 1, 24, 0, 0, 0, 0, 0, 124);
  v5Cut.resize(123);
  struct Case {
    const char* name;
    Bytes block;
    DibStatus expected;
  } cases[] = {
      {"empty", Bytes(), DibStatus::kNotDib},
      {"info header cut", infoCut, DibStatus::kNotDib},
      {"v5 header cut", v5Cut, DibStatus::kNotDib},
      {"v4 colour table cut", InfoBlock(1, 1, 8, 0, 255, 0, 0, 0, 108), DibStatus::kNotDib},
      {"v5 pixels one byte short", InfoBlock(3, 2, 24, 0, 0, 23, 0, 0, 124), DibStatus::kNotDib},
      {"pixels one byte short", InfoBlock(3, 2, 24, 0, 0, 23), DibStatus::kNotDib},
      {"colour table cut", InfoBlock(1, 1, 8, 0, 255, 0), DibStatus::kNotDib},
      {"table fits, no pixels", InfoBlock(1, 1, 8, 0, 256, 0), DibStatus::kNotDib},
      {"core table cut", CoreBlock(1, 1, 8, 100, 0), DibStatus::kNotDib},
      {"huge width", InfoBlock(60000, 60000, 32, 0, 0, 16), DibStatus::kNotDib},
      {"bit count 0 uncompressed", InfoBlock(1, 1, 0, 0, 0, 4), DibStatus::kNotDib},
      {"bit count 64", InfoBlock(1, 1, 64, 0, 0, 8), DibStatus::kNotDib},
      {"rle size beyond", InfoBlock(2, 1, 8, 1, 1, 6, 1, 7), DibStatus::kNotDib},
      {"rle size 0", InfoBlock(2, 1, 8, 1, 1, 6, 1, 0), DibStatus::kNotDib},
      {"bitfields masks cut", InfoBlock(1, 1, 16, 0, 0, 4, 3), DibStatus::kNotDib},
      {"width 65535", InfoBlock(65535, 1, 24, 0, 0, 4), DibStatus::kTooLarge},
      {"height 65535", CoreBlock(1, 65535, 24, 0, 4), DibStatus::kTooLarge},
  };
  for (const Case& c : cases) {
    DibFacts f;
    EXPECT_EQ(ParseDibBlock(c.block.data(), c.block.size(), &f), c.expected) << c.name;
  }
  // Only the low 16 bits count as the width, but the pixel data must cover the full width.
  Bytes widthLowBits = InfoBlock(0x10001, 1, 24, 0, 0, 4);
  DibFacts f;
  EXPECT_EQ(ParseDibBlock(widthLowBits.data(), widthLowBits.size(), &f), DibStatus::kNotDib);
}

TEST(DibFormat, ColourTableReadsAsRedGreenBlue) {
  Bytes info = InfoBlock(1, 1, 8, 0, 256, 4);
  for (int i = 0; i < 256; ++i) {
    info[40 + i * 4] = static_cast<uint8_t>(i);            // blue
    info[40 + i * 4 + 1] = static_cast<uint8_t>(255 - i);  // green
    info[40 + i * 4 + 2] = 7;                              // red
  }
  DibFacts f;
  ASSERT_EQ(ParseDibBlock(info.data(), info.size(), &f), DibStatus::kOk);
  std::vector<scv::DibColor> table = scv::ReadColorTable(info.data(), f);
  ASSERT_EQ(table.size(), 256u);
  EXPECT_EQ(table[10].red, 7);
  EXPECT_EQ(table[10].green, 245);
  EXPECT_EQ(table[10].blue, 10);

  Bytes v4 = InfoBlock(1, 1, 1, 0, 2, 4, 0, 0, 108);
  v4[108 + 4] = 4;  // entry 1: blue 4, green 5, red 6
  v4[108 + 5] = 5;
  v4[108 + 6] = 6;
  ASSERT_EQ(ParseDibBlock(v4.data(), v4.size(), &f), DibStatus::kOk);
  table = scv::ReadColorTable(v4.data(), f);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].red, 6);
  EXPECT_EQ(table[1].green, 5);
  EXPECT_EQ(table[1].blue, 4);

  Bytes core = CoreBlock(1, 1, 1, 2, 4);
  core[12 + 3] = 1;  // entry 1: blue 1, green 2, red 3
  core[12 + 4] = 2;
  core[12 + 5] = 3;
  ASSERT_EQ(ParseDibBlock(core.data(), core.size(), &f), DibStatus::kOk);
  table = scv::ReadColorTable(core.data(), f);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].red, 3);
  EXPECT_EQ(table[1].green, 2);
  EXPECT_EQ(table[1].blue, 1);
}
