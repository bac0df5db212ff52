#include "results/board_rules.h"

#include "results/pick_cells.h"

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
  l.result = {3, 3, 6 * c + 5, 2 * c + 5};
  l.candidates = {5, 3, 11 * c + 6, c + 5};
  int y = c + 5;
  if (associationVisible) {
    l.association = {3, c + 10, boardWidth - 2 * c - 5, 2 * c + 12};
    l.associationPrev = {boardWidth - 2 * c - 2, c + 10, boardWidth - c - 2, 2 * c + 12};
    l.associationNext = {boardWidth - c - 2, c + 10, boardWidth - 2, 2 * c + 12};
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

int PickBarCells(int barWidth, int c) {
  if (c <= 0 || barWidth <= 1) return 0;
  const int cells = (barWidth - 1) / c;
  return cells < kPickBarMaxBytes / 2 ? cells : kPickBarMaxBytes / 2;
}

int AssociationPageBytes(int c, int boardWidth) {
  const Rect bar = LayOutBoard(c, boardWidth, true, false).association;
  return 2 * PickBarCells(bar.right - bar.left, c);
}

PickPage TurnPickPage(int offset, int length, int pageBytes, int direction) {
  if (pageBytes < 2) pageBytes = 2;
  if (length < 0) length = 0;
  const int lastPage = length > 0 ? (length - 1) / pageBytes * pageBytes : 0;
  PickPage p{};
  p.offset = offset + direction * pageBytes;
  if (p.offset > lastPage) p.offset = lastPage;
  if (p.offset < 0) p.offset = 0;
  p.nextEnabled = length - p.offset > pageBytes;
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

std::string CandidatesInWidth(const char* set, int fullHalf) {
  // GBK's full-width forms: A3 B0..B9 (０..９), A3 C1..DA (Ａ..Ｚ), A3 E1..FA (ａ..ｚ).
  static const struct {
    char first;
    unsigned char trail;
    int count;
  } kRuns[] = {{'0', 0xB0, 10}, {'A', 0xC1, 26}, {'a', 0xE1, 26}};
  std::string out;
  for (size_t i = 0; set && set[i]; i += 2) {
    if (!set[i + 1]) {
      out.push_back(set[i]);  // a lone last byte is no unit to convert
      break;
    }
    const unsigned char lead = static_cast<unsigned char>(set[i]);
    const unsigned char trail = static_cast<unsigned char>(set[i + 1]);
    std::string unit(set + i, 2);
    for (const auto& run : kRuns) {
      if (fullHalf != 1 && lead == 0xA3 && trail >= run.trail && trail < run.trail + run.count)
        unit = {static_cast<char>(run.first + (trail - run.trail)), ' '};
      if (fullHalf == 1 && trail == ' ' && lead >= static_cast<unsigned char>(run.first) &&
          lead < run.first + run.count)
        unit = {'\xA3', static_cast<char>(run.trail + (lead - run.first))};
    }
    out += unit;
  }
  return out;
}

BoardOptionEffect ApplyBoardOption(int option, BoardOptions& o) {
  BoardOptionEffect e;
  switch (option) {
    case 1:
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
    case 8:
      o.sendMode = 0;
      o.multiAssocState = 1;
      o.hints = 1;
      e.hintsChanged = true;
      o.follow = 0;
      o.adjustByAssocState = 1;
      break;
    case 9:
      o.multiAssocState = 1;
      break;
    case 10:
      if (o.multiAssocState == 1) {
        o.multiAssocState = 0;
        e.hideWordPopup = true;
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
