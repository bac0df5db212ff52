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
  if (p.offset > length) p.offset = offset;
  p.nextEnabled = length - p.offset > kSymbolPageBytes;
  p.prevEnabled = p.offset != 0;
  return p;
}

std::string SymbolPickText(unsigned unit) {
  const char bytes[2] = {static_cast<char>(unit & 0xFF), static_cast<char>((unit >> 8) & 0xFF)};
  const std::string u(bytes, 2);
  if (u == "↙") return std::string("\x0D\x1C", 2);
  if (u == "□") return "\xA1\xA1";
  if (u == "←") return std::string("\x08\x0E", 2);
  return u;
}

}  // namespace scv
