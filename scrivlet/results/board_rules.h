// The result board's rules that need no window: its sizes and the places of its bars for the
// cell size c, the symbol string and its pages, and what a pick in the symbol bar sends.
#pragma once
#include <string>

#include "scv_rect.h"

namespace scv {

// The board's width: 11c + 27 always, so the candidate and association bars (11 cells) fit
// whether or not the association bar is offered.
int BoardWidth(int c);
// The board's height at creation: with the association bar offered 5c + 28, else 4c + 22.
int BoardCreationHeight(int c, bool associationOffered);

// Where the bars go for the bars that are visible; `height` is the board's new height, and the
// main window becomes height + 35 high.
struct BoardLayout {
  // Always there: the result bar (under the candidates) and the candidate bar.
  Rect result, candidates;
  // When visible. The association row is laid out as the symbol row: the bar, then its "Prev"
  // and "Next" buttons, each c wide, at the board's right edge.
  Rect association, associationPrev, associationNext;
  Rect symbols, symbolPrev, symbolNext;
  int height;
};
BoardLayout LayOutBoard(int c, int boardWidth, bool associationVisible, bool symbolsVisible);

// How many whole cells a pick bar of `barWidth` pixels shows (at most 11, the most it holds).
int PickBarCells(int barWidth, int c);
// The bytes of one association page: the whole cells of the association bar.
int AssociationPageBytes(int c, int boardWidth);

// The symbol bar's string: 27 units, 54 bytes (GBK).
extern const char kBoardSymbols[];
enum { kSymbolPageBytes = 20 };
struct PickPage {
  int offset;
  bool prevEnabled, nextEnabled;
};
// The page of a string of `length` bytes shown in pages of `pageBytes` after a press of "Prev"
// (-1), "Next" (+1) or none (0) from `offset`: a press past either end stays on the end page.
PickPage TurnPickPage(int offset, int length, int pageBytes, int direction);
inline PickPage TurnSymbolPage(int offset, int length, int direction) {
  return TurnPickPage(offset, length, kSymbolPageBytes, direction);
}

// A two-byte unit (a GBK character, or a key unit such as "\x08\x0E") as the picks and the
// dictionaries carry it: the first byte in bits 0..7, the second in bits 8..15; and back.
unsigned UnitCode(const char* unit);
std::string UnitText(unsigned code);

// What a picked symbol sends: "↙" the Enter key unit, "□" the full-width space, "←" the Backspace
// key unit; any other unit itself. `unit` as the pick carries it (first byte in bits 0..7).
std::string SymbolPickText(unsigned unit);

// A candidate set with its digits and Latin letters in the width "全角/半角" (`FullHalf`) says:
// 1 full width ("７", "Ｚ"), otherwise half width, as single-byte units ("7 ", "Z "), which go
// out as the character alone. Every other unit stays as it is.
std::string CandidatesInWidth(const char* set, int fullHalf);

// The board options the options dialog reports one click at a time (1..14).
struct BoardOptions {
  int assocState, follow, hints, sendMode, multiAssocState, adjustByAssocState, pinyinMode;
};
struct BoardOptionEffect {
  bool showAssociation = false;  // option 1 turned the association bar on
  bool hideAssociation = false;  // option 2 turned it off
  bool hintsChanged = false;     // switch the hinted text buttons' hints to `hints`
  bool hideWordPopup = false;    // hide the multi-character association window
};
BoardOptionEffect ApplyBoardOption(int option, BoardOptions& o);

}  // namespace scv
