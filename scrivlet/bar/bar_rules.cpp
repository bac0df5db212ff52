#include "bar_rules.h"

#include <cctype>
#include <cstdlib>

namespace scv {

namespace {

const char kButtonNames[kBarTypeCount][10] = {"Viz",    "Param",  "PenState", "Think",
                                              "zhuDel", "zhuSgn", "zhagn",    "MinMize",
                                              "bitp1",  "Symbol", "Help"};

// Reads a decimal number at `pos` as a C scanf would (blanks skipped, an optional sign); false
// when there is none.
bool ReadNumber(const std::string& text, size_t pos, long* value) {
  // The position may lie past the end after the last number, so this test must come before the
  // pointer is formed.
  if (pos >= text.size()) return false;
  const char* start = text.c_str() + pos;
  char* end = nullptr;
  const long v = std::strtol(start, &end, 10);
  if (end == start) return false;
  *value = v;
  return true;
}

// The lists are read the old way: after a number the position moves by its digits plus one, so
// the numbers must be separated by exactly one character.
template <class Take>
bool ParseList(const std::string& text, int capacity, Take take) {
  size_t pos = 0;
  for (int n = 0; n < capacity; ++n) {
    long v;
    if (!ReadNumber(text, pos, &v)) return true;
    if (v < 0 || v >= kBarTypeCount) return false;
    take(n, static_cast<int>(v));
    // The step follows from the value, not from the characters read. "1,10,3" is read at 0, 2 and
    // 5, but "1, 2,3" ends after the 2: the blank puts the next position on a comma, where no
    // number starts.
    pos += v < 10 ? 2 : 3;
  }
  return true;
}

}  // namespace

BarList ParseShownList(const std::string& text) {
  BarList list;
  // At most the item table's capacity is read: further numbers are ignored.
  const bool ok = ParseList(text, kBarItemCapacity, [&](int n, int type) {
    list.types[n] = type;
    list.count = n + 1;
  });
  if (!ok) {
    // Numbers read before the bad one stay and the rest are 0: "0,1,2,99" gives 0, 1, 2 and five
    // empty items.
    list.count = kBarDefaultCount;
  } else if (list.count <= 1) {
    // The reset also drops the type of a lone item, so the one button left is item 1.
    list = BarList();
    list.count = kBarDefaultCount;
    list.types[1] = BAR_PARAM;
  }
  return list;
}

std::vector<int> ParseWholeList(const std::string& text) {
  std::vector<int> offered;
  const bool ok =
      ParseList(text, kBarOfferedCapacity, [&](int, int type) { offered.push_back(type); });
  // The capacity is one more than there are types, so a full table means at least 12 numbers were
  // given.
  if (!ok || offered.size() == kBarOfferedCapacity) {
    offered.clear();
    for (int t = 0; t < kBarTypeCount; ++t) offered.push_back(t);
  }
  return offered;
}

int BarButtonSide(int buttonSize) {
  switch (buttonSize) {
    case 1:
      return 21;
    case 4:
      return 37;
    default:
      return 29;
  }
}

int BarMargin(int borderFlag, int buttonSize) {
  if (borderFlag != 1) return 1;
  switch (buttonSize) {
    case 1:
      return 4;
    case 4:
      return 6;
    default:
      return 5;
  }
}

std::vector<BarItemPlace> LayOutBar(const BarList& list, int side, int margin) {
  std::vector<BarItemPlace> places(list.count);
  int maxHeight = 0;
  for (int i = 1; i < list.count; ++i) maxHeight = side > maxHeight ? side : maxHeight;
  int left = margin;
  for (int i = 0; i < list.count; ++i) {
    const int width = i == 0 ? 0 : side, height = i == 0 ? 0 : side;
    // An item of type 0 gets no rectangle but, except for item 0, still takes up its width. With
    // side 29, margin 5 and types 0, 1, 0, 2 the buttons span x 5..33 and 63..91.
    if (list.types[i] != BAR_NONE) {
      const int top = margin + (maxHeight - height) / 2;
      places[i] = {true, {left, top, left + width - 1, top + height - 1}};
    }
    left += width;
  }
  return places;
}

const char* BarButtonName(int type) {
  return type >= 0 && type < kBarTypeCount ? kButtonNames[type] : "";
}

BarButtonLook LookOfButton(int type, int penState) {
  std::string name = BarButtonName(type);
  int hint = 3 + type;
  // A pen state not listed here keeps the table's name and hint 5.
  if (type == BAR_PEN_STATE) {
    switch (penState) {
      case PEN_STATE_MOUSE:
        name = "MOUSE", hint = 5;
        break;
      case PEN_STATE_PEN:
        name = "PEN", hint = 104;
        break;
      case PEN_STATE_BOTH:
        name = "BOTH", hint = 108;
        break;
    }
  }
  // The cast matters because toupper is undefined for negative char values.
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return {name + "U", hint};
}

int NextPenState(int penState) {
  switch (penState) {
    case PEN_STATE_MOUSE:
      return PEN_STATE_PEN;
    case PEN_STATE_PEN:
      return PEN_STATE_BOTH;
    default:
      return PEN_STATE_MOUSE;
  }
}

HotKeyVerdict JudgeHotKey(const HotKeyRecord* records, int count, int key, uint32_t eventWord) {
  const bool alt = (eventWord >> 29) & 1, repeat = (eventWord >> 30) & 1,
             release = (eventWord >> 31) & 1;
  for (int i = 0; i < count; ++i) {
    const HotKeyRecord& r = records[i];
    if (r.key != key || (r.needAlt != 0) != alt) continue;
    const bool acts = r.needRelease ? release : !release && !repeat;
    return {acts ? i : -1, true};
  }
  return {-1, false};
}

HotKeyOutcome ApplyHotKey(int command, HotKeyState& state) {
  switch (command) {
    case 400:
      return HOTKEY_TOGGLE_BAR;
    case 401:
      state.penState = PEN_STATE_MOUSE;
      return HOTKEY_NOTHING;
    case 402:
    case 403: {
      const int pen = command == 402 ? PEN_STATE_PEN : PEN_STATE_BOTH;
      if (state.penState == pen) return HOTKEY_NOTHING;
      state.penState = pen;
      return HOTKEY_SHOW_BOARD;
    }
    case 404:
      state.continueWrite = state.continueWrite ? 0 : 1;
      return HOTKEY_NOTHING;
    case 405:
      return HOTKEY_TOGGLE_BOARD;
    case 406:
      return HOTKEY_QUIT;
    default:
      return HOTKEY_NOTHING;
  }
}

ScreenShift KeepOnScreen(const Rect& window, int width, int height) {
  ScreenShift shift = {0, 0};
  if (window.left < 0) shift.dx = -window.left;
  if (window.right > width) shift.dx = width - window.right;
  if (window.top < 0) shift.dy = -window.top;
  if (window.bottom > height) shift.dy = height - window.bottom;
  return shift;
}

}  // namespace scv
