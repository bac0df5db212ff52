// The result board's sizes, bar places, symbol pages and symbol picks.
#include "results/board_rules.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace scv;

// With c = 16 the height is 21 with neither bar, 44 with the association bar and 62 with both; the
// literal rectangles below hold only for this c and the width of 203 it gives.
TEST(BoardRules, HeightsWithAndWithoutTheAssociationAndSymbolBars) {
  const int c = 16, w = BoardWidth(c);
  EXPECT_EQ(w, 203);
  EXPECT_EQ(BoardCreationHeight(c, true), 108);
  EXPECT_EQ(BoardCreationHeight(c, false), 86);
  EXPECT_EQ(LayOutBoard(c, w, false, false).height, c + 5);
  const BoardLayout a = LayOutBoard(c, w, true, false);
  EXPECT_EQ(a.height, 2 * c + 12);
  EXPECT_EQ(a.association, (BoardRect{3, 26, 181, 44}));
  // Its page buttons fit beside it, inside the board.
  EXPECT_EQ(a.associationPrev.left, 11 * c + 8);
  EXPECT_EQ(a.associationNext.left, a.associationPrev.right);
  EXPECT_LE(a.associationNext.right, w - 2);
  EXPECT_GT(a.associationNext.right - a.associationNext.left, 6);
  const BoardLayout both = LayOutBoard(c, w, true, true);
  EXPECT_EQ(both.height, 2 * c + 12 + 2 + c);
  EXPECT_EQ(both.symbols, (BoardRect{5, 46, 5 + w - 42, 64}));
  EXPECT_EQ(both.symbolNext.right, w - 2);
  // The symbol bar starts two below whatever is above it: at 23 under the bare height of 21, at 46
  // under 44.
  EXPECT_EQ(LayOutBoard(c, w, false, true).symbols.top, c + 7);
}

TEST(BoardRules, SymbolPagesStepByTwentyBytes) {
  const int len = static_cast<int>(std::strlen(kBoardSymbols));
  // The page starts and button states below follow from this length: 27 two-byte symbols, ten to a
  // page, starting at bytes 0, 20 and 40.
  ASSERT_EQ(len, 54);
  SymbolPage p = TurnSymbolPage(0, len, 0);
  EXPECT_TRUE(p.nextEnabled);
  EXPECT_FALSE(p.prevEnabled);
  p = TurnSymbolPage(p.offset, len, +1);
  EXPECT_EQ(p.offset, 20);
  EXPECT_TRUE(p.prevEnabled && p.nextEnabled);
  p = TurnSymbolPage(p.offset, len, +1);
  EXPECT_EQ(p.offset, 40);  // the last page: 7 symbols
  EXPECT_FALSE(p.nextEnabled);
  p = TurnSymbolPage(p.offset, len, -1);
  p = TurnSymbolPage(p.offset, len, -1);
  EXPECT_EQ(p.offset, 0);
  EXPECT_FALSE(p.prevEnabled);
}

TEST(BoardRules, SymbolPicksSendKeysAndTheFullWidthSpace) {
  auto unit = [](const char* s) {
    // Packs the first byte low and the second high. The unsigned casts matter because GBK bytes
    // are above 0x7F and a signed char would spread its sign over the upper bits; A3 AC must give
    // 0xACA3.
    return static_cast<unsigned>(static_cast<unsigned char>(s[0])) |
           static_cast<unsigned>(static_cast<unsigned char>(s[1])) << 8;
  };
  EXPECT_EQ(SymbolPickText(unit("↙")), std::string("\x0D\x1C", 2));
  EXPECT_EQ(SymbolPickText(unit("□")), "\xA1\xA1");
  EXPECT_EQ(SymbolPickText(unit("←")), std::string("\x08\x0E", 2));
  EXPECT_EQ(SymbolPickText(unit("，")), "，");
}

TEST(BoardRules, BoardOptionCodes) {
  const BoardOptions start = {1, 0, 1, 0, 1, 1, 0};
  const struct {
    int option;
    BoardOptions after;
    bool show, hide, hints, hideMulti;
  } cases[] = {
      {1, {1, 0, 1, 0, 1, 1, 0}, false, false, false, false},  // already on
      {2, {0, 0, 1, 0, 1, 1, 0}, false, true, false, false},
      {3, {1, 1, 1, 0, 1, 1, 0}, false, false, false, false},
      {4, {1, 0, 0, 0, 1, 1, 0}, false, false, true, false},
      {7, {1, 0, 1, 2, 1, 1, 0}, false, false, false, false},
      {10, {1, 0, 1, 0, 0, 1, 0}, false, false, false, true},
      {12, {1, 0, 1, 0, 1, 0, 0}, false, false, false, false},
      {13, {1, 0, 1, 0, 1, 1, 1}, false, false, false, false},
      {99, {1, 0, 1, 0, 1, 1, 0}, false, false, false, false},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, as the call changes the options in place.
    BoardOptions o = start;
    const BoardOptionEffect e = ApplyBoardOption(c.option, o);
    // Compares every byte, so a field that brought padding into the struct could make equal
    // options differ.
    EXPECT_EQ(std::memcmp(&o, &c.after, sizeof o), 0) << c.option;
    EXPECT_EQ(e.showAssociation, c.show) << c.option;
    EXPECT_EQ(e.hideAssociation, c.hide) << c.option;
    EXPECT_EQ(e.hintsChanged, c.hints) << c.option;
    EXPECT_EQ(e.hideMultiThink, c.hideMulti) << c.option;
  }
  // Off then on again: option 1 shows the bar; 8 resets the group.
  BoardOptions o = {0, 1, 0, 2, 0, 0, 1};
  // The bar is reported as shown only because the first field was 0; in the table, where it is
  // already 1, the same option reports nothing.
  EXPECT_TRUE(ApplyBoardOption(1, o).showAssociation);
  ApplyBoardOption(8, o);
  // The last field keeps the 1 it had before the reset, while the six before it return to their
  // values in start.
  const BoardOptions reset = {1, 0, 1, 0, 1, 1, 1};
  EXPECT_EQ(std::memcmp(&o, &reset, sizeof o), 0);
}
