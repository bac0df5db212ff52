// The result board's sizes, bar places, symbol and association pages, symbol picks and the width
// of recognised digits and letters.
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
  // Its row is laid out as the symbol row: the bar, then Prev and Next, each a cell wide.
  EXPECT_EQ(a.association, (Rect{3, 26, 166, 44}));
  EXPECT_EQ(a.associationPrev, (Rect{169, 26, 185, 44}));
  EXPECT_EQ(a.associationNext, (Rect{185, 26, 201, 44}));
  const BoardLayout both = LayOutBoard(c, w, true, true);
  EXPECT_EQ(both.height, 2 * c + 12 + 2 + c);
  EXPECT_EQ(both.symbols, (Rect{5, 46, 5 + w - 42, 64}));
  EXPECT_EQ(both.symbols.right, both.association.right);
  EXPECT_EQ(both.symbolPrev.left, both.associationPrev.left);
  EXPECT_EQ(both.symbolNext.right, w - 2);
  EXPECT_EQ(LayOutBoard(c, w, false, true).symbols.top, c + 7);
  // The result and candidate bars stand where they are whatever else is shown.
  for (const BoardLayout& l : {LayOutBoard(c, w, false, false), a, both}) {
    EXPECT_EQ(l.result, (Rect{3, 3, 101, 37}));
    EXPECT_EQ(l.candidates, (Rect{5, 3, 182, 21}));
  }
}

TEST(BoardRules, AnAssociationPageIsTheBarsWholeCells) {
  const struct {
    int barWidth, c, cells;
  } bars[] = {{163, 16, 10}, {161, 16, 10}, {160, 16, 9}, {178, 16, 11},
              {400, 16, 11}, {1, 16, 0},    {163, 0, 0}};
  for (const auto& b : bars)
    EXPECT_EQ(PickBarCells(b.barWidth, b.c), b.cells) << b.barWidth << " / " << b.c;
  for (int c : {8, 12, 16, 20, 24}) {
    const Rect bar = LayOutBoard(c, BoardWidth(c), true, false).association;
    const int bytes = AssociationPageBytes(c, BoardWidth(c));
    // Every unit of a page lies in a whole cell of the bar, and the next one would not.
    EXPECT_LE(bytes / 2 * c + 1, bar.right - bar.left) << c;
    EXPECT_TRUE(bytes == 22 || (bytes / 2 + 1) * c + 1 > bar.right - bar.left) << c;
  }
}

TEST(BoardRules, PagesStepThroughTheWholeStringAndStopAtItsEnds) {
  const struct {
    int offset, length, page, direction;
    PickPage after;
  } cases[] = {
      {0, 60, 20, 0, {0, false, true}},    {0, 60, 20, +1, {20, true, true}},
      {20, 60, 20, +1, {40, true, false}},  // the last page, whole
      {40, 60, 20, +1, {40, true, false}},  // past the end: stays
      {40, 61, 20, +1, {60, true, false}},  // one byte over: a page of its own
      {0, 60, 20, -1, {0, false, true}},   {20, 60, 20, -1, {0, false, true}},
      {0, 20, 20, +1, {0, false, false}},  // one page: nothing to turn
      {0, 0, 20, +1, {0, false, false}},   {80, 30, 20, 0, {20, true, false}},  // list shrank
      {0, 498, 20, +1, {20, true, true}},  {480, 498, 20, +1, {480, true, false}},
      {0, 10, 0, +1, {2, true, true}},  // no page size: a unit at a time
  };
  for (const auto& k : cases) {
    const PickPage p = TurnPickPage(k.offset, k.length, k.page, k.direction);
    EXPECT_EQ(p.offset, k.after.offset) << k.offset << " " << k.length << " " << k.direction;
    EXPECT_EQ(p.prevEnabled, k.after.prevEnabled) << k.offset << " " << k.length;
    EXPECT_EQ(p.nextEnabled, k.after.nextEnabled) << k.offset << " " << k.length;
  }
  // Next from the first page reaches every byte of a 249-character list once, page by page.
  int offset = 0, pages = 1;
  for (PickPage p = TurnPickPage(0, 498, 20, 0); p.nextEnabled; ++pages) {
    p = TurnPickPage(p.offset, 498, 20, +1);
    EXPECT_EQ(p.offset, offset + 20);
    offset = p.offset;
  }
  EXPECT_EQ(pages, 25);
  EXPECT_EQ(offset, 480);
}

TEST(BoardRules, RecognisedDigitsAndLettersGoOutInTheSettingsWidth) {
  const struct {
    const char* set;
    int fullHalf;
    std::string out;
  } cases[] = {
      {"７１Ｔ", 2, "7 1 T "},
      {"ｚＺ２", 2, "z Z 2 "},
      {"０９ＡＺａｚ", 2, "0 9 A Z a z "},
      {"７１Ｔ", 1, "７１Ｔ"},
      {"7 z ", 1, "７ｚ"},
      {"7 z ", 2, "7 z "},
      {"中７国", 2, "中7 国"},
      {"，。＠［｀｛", 2, "，。＠［｀｛"},  // not digits or letters
      {"一", 1, "一"},
      {"", 2, ""},
      {"中\xA3", 2, "中\xA3"},  // a lone byte
      {"! ", 1, "! "},          // a single-byte unit that is no digit or letter stays
  };
  for (const auto& k : cases)
    EXPECT_EQ(CandidatesInWidth(k.set, k.fullHalf), k.out) << k.set << " " << k.fullHalf;
  EXPECT_EQ(CandidatesInWidth(nullptr, 2), "");
}

TEST(BoardRules, SymbolPagesStepByTwentyBytes) {
  const int len = static_cast<int>(std::strlen(kBoardSymbols));
  ASSERT_EQ(len, 54);
  PickPage p = TurnSymbolPage(0, len, 0);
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
      {8, {1, 0, 1, 0, 1, 1, 0}, false, false, true, false},  // hints back on
      {7, {1, 0, 1, 2, 1, 1, 0}, false, false, false, false},
      {10, {1, 0, 1, 0, 0, 1, 0}, false, false, false, true},
      {12, {1, 0, 1, 0, 1, 0, 0}, false, false, false, false},
      {13, {1, 0, 1, 0, 1, 1, 1}, false, false, false, false},
      {99, {1, 0, 1, 0, 1, 1, 0}, false, false, false, false},
  };
  for (const auto& c : cases) {
    BoardOptions o = start;
    const BoardOptionEffect e = ApplyBoardOption(c.option, o);
    EXPECT_EQ(std::memcmp(&o, &c.after, sizeof o), 0) << c.option;
    EXPECT_EQ(e.showAssociation, c.show) << c.option;
    EXPECT_EQ(e.hideAssociation, c.hide) << c.option;
    EXPECT_EQ(e.hintsChanged, c.hints) << c.option;
    EXPECT_EQ(e.hideWordPopup, c.hideMulti) << c.option;
  }
  // Off then on again: option 1 shows the bar; 8 resets the group.
  BoardOptions o = {0, 1, 0, 2, 0, 0, 1};
  EXPECT_TRUE(ApplyBoardOption(1, o).showAssociation);
  ApplyBoardOption(8, o);
  const BoardOptions reset = {1, 0, 1, 0, 1, 1, 1};
  EXPECT_EQ(std::memcmp(&o, &reset, sizeof o), 0);
}
