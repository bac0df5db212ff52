/*
 * Computes bar positions, symbol pages and option changes from the arguments, keeping nothing
 * between calls. Callers store the returned offset or changed options and apply the results to
 * their windows. Picked units travel as numbers: UnitCode packs two bytes, UnitText unpacks them,
 * and SymbolPickText builds on the latter.
 */
#include "results/board_rules.h"

namespace scv {

const char kBoardSymbols[] = "↙、，。：；（）←□！？《》·—～…‘’“”〈〉【】．";

int BoardWidth(int c) {
  return 11 * c + 27;
}

int BoardCreationHeight(int c, bool associationOffered) {
  return associationOffered ? 5 * c + 28 : 4 * c + 22;
}

BoardLayout LayOutBoard(int c, int boardWidth, bool associationVisible, bool symbolsVisible) {
  BoardLayout l{};
  int y = c + 5;
  if (associationVisible) {
    l.association = {3, c + 10, 3 + 11 * c + 2, c + 10 + c + 2};
    // With BoardWidth's 11c + 27 this gives 17 / 2 = 8 pixels a button for any c, the odd pixel
    // being dropped.
    const int page = (boardWidth - 2 - (11 * c + 8)) / 2;
    l.associationPrev = {11 * c + 8, c + 10, 11 * c + 8 + page, 2 * c + 12};
    l.associationNext = {11 * c + 8 + page, c + 10, 11 * c + 8 + 2 * page, 2 * c + 12};
    y = 2 * c + 12;
  }
  if (symbolsVisible) {
    y += 2;
    l.symbols = {5, y, 5 + boardWidth - 2 * c - 10, y + c + 2};
    l.symbolPrev = {boardWidth - 2 * c - 2, y, boardWidth - c - 2, y + c + 2};
    l.symbolNext = {boardWidth - c - 2, y, boardWidth - 2, y + c + 2};
    y += c;
  }
  l.height = y;
  return l;
}

SymbolPage TurnSymbolPage(int offset, int length, int direction) {
  SymbolPage p{};
  p.offset = offset + direction * kSymbolPageBytes;
  if (p.offset < 0) p.offset = 0;
  // A step past the end stays put: with 54 bytes the pages start at 0, 20 and 40, and Next from 40
  // gives 60, so 40 is kept.
  if (p.offset > length) p.offset = offset;
  p.nextEnabled = length - p.offset > kSymbolPageBytes;
  p.prevEnabled = p.offset != 0;
  return p;
}

unsigned UnitCode(const char* unit) {
  // Without the unsigned casts a byte from 0x80 up could sign-extend and spoil the other bits.
  return static_cast<unsigned char>(unit[0]) |
         static_cast<unsigned>(static_cast<unsigned char>(unit[1])) << 8;
}

std::string UnitText(unsigned code) {
  const char bytes[2] = {static_cast<char>(code & 0xFF), static_cast<char>((code >> 8) & 0xFF)};
  return std::string(bytes, 2);
}

std::string SymbolPickText(unsigned unit) {
  const std::string u = UnitText(unit);
  // These matches need the literals compiled as GBK, two bytes each like u.
  if (u == "↙") return std::string("\x0D\x1C", 2);
  if (u == "□") return "\xA1\xA1";
  if (u == "←") return std::string("\x08\x0E", 2);
  return u;
}

BoardOptionEffect ApplyBoardOption(int option, BoardOptions& o) {
  BoardOptionEffect e;
  switch (option) {
    case 1:
      // Choosing the state that is already in force raises no effect.
      if (o.assocState == 0) {
        o.assocState = 1;
        e.showAssociation = true;
      }
      break;
    case 2:
      if (o.assocState == 1) {
        o.assocState = 0;
        e.hideAssociation = true;
      }
      break;
    case 3:
      o.follow = !o.follow;
      break;
    case 4:
      o.hints = o.hints == 1 ? 0 : 1;
      e.hintsChanged = true;
      break;
    case 5:
    case 6:
    case 7:
      o.sendMode = option - 5;
      break;
    // The defaults leave assocState and pinyinMode as they were.
    case 8:
      o.sendMode = 0;
      o.multiAssocState = 1;
      o.hints = 1;
      o.follow = 0;
      o.adjustByAssocState = 1;
      break;
    case 9:
      o.multiAssocState = 1;
      break;
    case 10:
      if (o.multiAssocState == 1) {
        o.multiAssocState = 0;
        e.hideMultiThink = true;
      }
      break;
    case 11:
    case 12:
      o.adjustByAssocState = option == 11 ? 1 : 0;
      break;
    case 13:
    case 14:
      o.pinyinMode = option == 13 ? 1 : 0;
      break;
  }
  return e;
}

}  // namespace scv
