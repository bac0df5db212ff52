// The result board's sizes, bar places, symbol pages and symbol picks.
#include "results/board_rules.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace scv;

TEST(BoardRules, HeightsWithAndWithoutTheAssociationAndSymbolBars) {
  const int c = 16, w = BoardWidth(c);
  EXPECT_EQ(w, 203);
  EXPECT_EQ(BoardCreationHeight(c, true), 108);
  EXPECT_EQ(BoardCreationHeight(c, false), 86);
  EXPECT_EQ(LayOutBoard(c, w, false, false).height, c + 5);
  const BoardLayout a = LayOutBoard(c, w, true, false);
  EXPECT_EQ(a.height, 2 * c + 12);
  EXPECT_EQ(a.association, (BoardRect{3, 26, 181, 44}));
  const BoardLayout both = LayOutBoard(c, w, true, true);
  EXPECT_EQ(both.height, 2 * c + 12 + 2 + c);
  EXPECT_EQ(both.symbols, (BoardRect{5, 46, 5 + w - 42, 64}));
  EXPECT_EQ(both.symbolNext.right, w - 2);
  EXPECT_EQ(LayOutBoard(c, w, false, true).symbols.top, c + 7);
}

TEST(BoardRules, SymbolPagesStepByTwentyBytes) {
  const int len = static_cast<int>(std::strlen(kBoardSymbols));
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
    return static_cast<unsigned>(static_cast<unsigned char>(s[0])) |
           static_cast<unsigned>(static_cast<unsigned char>(s[1])) << 8;
  };
  EXPECT_EQ(SymbolPickText(unit("↙")), std::string("\x0D\x1C", 2));
  EXPECT_EQ(SymbolPickText(unit("□")), "\xA1\xA1");
  EXPECT_EQ(SymbolPickText(unit("←")), std::string("\x08\x0E", 2));
  EXPECT_EQ(SymbolPickText(unit("，")), "，");
}
