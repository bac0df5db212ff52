// Every key of "scrivlet.ini" the settings store owns, in one table: section, key, the field it
// fills, how its text is read, its default, what makes it valid and who writes it. The store
// loads, repairs and saves by walking the table in order (the order is the order of the keys in a
// new file); the settings pages and the board options take their defaults and ranges from it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "app_settings.h"

namespace scv {

// How a key's stored text becomes a value.
enum class SettingRead : uint8_t {
  kNumber,  // as GetPrivateProfileInt reads it; a missing or empty value gives the default
  kByte,    // the same, and only the low byte is kept
  kText,    // the leading decimal of the value read as text into `capacity` characters; a missing
            // key gives the default, an empty value 0
  kColor,   // a decimal colour read as text; a missing or empty value is invalid
  kNone,    // never read: every start begins with the default
};

// What makes a value valid. A value that is not valid, or does not fit an int, takes the default,
// which is written back at once. The bar's place and the fixed writing window's rectangle are
// judged as a whole after every key is read, and corrected without writing anything.
struct SettingRule {
  enum Kind : uint8_t { kAny, kRange, kChoice, kAnyBit, kBarPlace, kFixWindowPart };
  Kind kind;
  int a, b, c;  // kRange: low, high; kChoice: the three values; kAnyBit: the mask;
                // kFixWindowPart: 0 left, 1 top, 2 width, 3 height

  constexpr bool Holds(int value) const {
    switch (kind) {
      case kRange:
        return value >= a && value <= b;
      case kChoice:
        return value == a || value == b || value == c;
      case kAnyBit:
        return (value & a) != 0;
      default:
        return true;
    }
  }
};
inline constexpr SettingRule kAnyValue{SettingRule::kAny, 0, 0, 0};
constexpr SettingRule InRange(int low, int high) {
  return {SettingRule::kRange, low, high, 0};
}
constexpr SettingRule OneOf(int a, int b, int c) {
  return {SettingRule::kChoice, a, b, c};
}
constexpr SettingRule AnyBitOf(int mask) {
  return {SettingRule::kAnyBit, mask, 0, 0};
}
inline constexpr SettingRule kOnDesktop{SettingRule::kBarPlace, 0, 0, 0};
constexpr SettingRule FixWindowPart(int part) {
  return {SettingRule::kFixWindowPart, part, 0, 0};
}

// Who writes the key.
enum class SettingOwner : uint8_t {
  kStore,  // Save, and so the exit
  kBar,    // SaveBarPosition, when the bar closes
  kBoard,  // the result board, when it goes (ReadBoardWindowKeys / WriteBoardWindowKeys)
};

// The field of a number: read as an int, set from one (a byte field keeps the low byte).
struct SettingField {
  int (*get)(const CAppSettings&);
  void (*set)(CAppSettings&, int);
};
template <auto Member>
int GetSettingField(const CAppSettings& s) {
  return static_cast<int>(s.*Member);
}
template <auto Member>
void SetSettingField(CAppSettings& s, int value) {
  s.*Member = static_cast<std::remove_reference_t<decltype(s.*Member)>>(value);
}
template <auto Member>
constexpr SettingField FieldOf() {
  return {&GetSettingField<Member>, &SetSettingField<Member>};
}
// The fixed writing window is stored as its place and size; the rule kFixWindowPart sets it.
inline int FixWindowLeft(const CAppSettings& s) {
  return s.fixWindow.left;
}
inline int FixWindowTop(const CAppSettings& s) {
  return s.fixWindow.top;
}
inline int FixWindowWidth(const CAppSettings& s) {
  return s.fixWindow.right - s.fixWindow.left;
}
inline int FixWindowHeight(const CAppSettings& s) {
  return s.fixWindow.bottom - s.fixWindow.top;
}
inline constexpr SettingField kNoField{nullptr, nullptr};

struct SettingRow {
  const char* section;
  const char* key;
  SettingField field;  // kNoField: the board's own keys
  SettingRead read;
  size_t capacity;  // kText only
  int def;
  SettingRule rule;
  SettingOwner owner;
  // A text setting instead of a number: its field and default (never read, only written).
  std::string CAppSettings::*textField;
  const char* textDefault;
};

// One constructor for each way of reading, so that the table reads as one row a key.
constexpr SettingRow SettingRowFrom(const char* section, const char* key, SettingField field,
                                    SettingRead read, size_t capacity, int def, SettingRule rule,
                                    SettingOwner owner) {
  return {section, key, field, read, capacity, def, rule, owner, nullptr, nullptr};
}
constexpr SettingRow NumberKey(const char* section, const char* key, SettingField field, int def,
                               SettingRule rule = kAnyValue,
                               SettingOwner owner = SettingOwner::kStore) {
  return SettingRowFrom(section, key, field, SettingRead::kNumber, 0, def, rule, owner);
}
constexpr SettingRow ByteKey(const char* section, const char* key, SettingField field, int def,
                             SettingRule rule = kAnyValue,
                             SettingOwner owner = SettingOwner::kStore) {
  return SettingRowFrom(section, key, field, SettingRead::kByte, 0, def, rule, owner);
}
constexpr SettingRow TextKey(const char* section, const char* key, SettingField field,
                             size_t capacity, int def, SettingRule rule = kAnyValue,
                             SettingOwner owner = SettingOwner::kStore) {
  return SettingRowFrom(section, key, field, SettingRead::kText, capacity, def, rule, owner);
}
constexpr SettingRow ColorKey(const char* section, const char* key, SettingField field, int def) {
  return SettingRowFrom(section, key, field, SettingRead::kColor, 0, def, kAnyValue,
                        SettingOwner::kStore);
}
constexpr SettingRow FixedKey(const char* section, const char* key, SettingField field, int def,
                              SettingOwner owner = SettingOwner::kStore) {
  return SettingRowFrom(section, key, field, SettingRead::kNone, 0, def, kAnyValue, owner);
}
constexpr SettingRow FixedTextKey(const char* section, const char* key,
                                  std::string CAppSettings::*field, const char* def) {
  return {section, key, kNoField, SettingRead::kNone, 0, 0, kAnyValue, SettingOwner::kStore,
          field,   def};
}

namespace ini {
// Section and key names in GBK (written as escapes so every compiler keeps the bytes).
inline constexpr char kPenTrack[] = "PenTrack";
inline constexpr char kVizParam[] = "VizParam";
inline constexpr char kFlyBar[] = "FlyBar";
inline constexpr char kSystem[] = "System";
inline constexpr char kParlivo[] = "Parlivo";
inline constexpr char kFixWnd[] = "FixWriteWindow";
inline constexpr char kFixLeft[] =
    "\xD6\xF7\xB4\xB0\xBF\xDA"
    "left";  // 主窗口left
inline constexpr char kFixTop[] =
    "\xD6\xF7\xB4\xB0\xBF\xDA"
    "top";                                                                        // 主窗口top
inline constexpr char kFixWidth[] = "\xD6\xF7\xB4\xB0\xBF\xDA\xBF\xED\xB6\xC8";   // 主窗口宽度
inline constexpr char kFixHeight[] = "\xD6\xF7\xB4\xB0\xBF\xDA\xB8\xDF\xB6\xC8";  // 主窗口高度
inline constexpr char kFixState[] = "\xD6\xF7\xB4\xB0\xBF\xDA\xD7\xB4\xCC\xAC";   // 主窗口状态
inline constexpr char kBox[] = "\xCA\xE9\xD0\xB4\xBF\xF2";                        // 书写框
inline constexpr char kBoxCount[] = "\xCA\xE9\xD0\xB4\xBF\xF2\xCA\xFD\xC4\xBF";   // 书写框数目
inline constexpr char kBoxColor[] =
    "\xCA\xE9\xD0\xB4\xBF\xF2\xB1\xB3\xBE\xB0\xD1\xD5\xC9\xAB";  // 书写框背景颜色
inline constexpr char kBoxPen[] = "\xCA\xE9\xD0\xB4\xB1\xCA";    // 书写笔
inline constexpr char kBoard[] = "BoardWin";
inline constexpr char kInsertMode[] = "\xB2\xE5\xC8\xEB\xB7\xBD\xCA\xBD";  // 插入方式
inline constexpr char kAssoc[] = "\xC1\xAA\xCF\xEB\xD7\xB4\xCC\xAC";       // 联想状态
inline constexpr char kMultiAssoc[] =
    "\xB6\xE0\xD7\xD6\xB4\xCA\xC1\xAA\xCF\xEB\xD7\xB4\xCC\xAC";  // 多字词联想状态
inline constexpr char kAdjustAssoc[] =
    "\xC0\xFB\xD3\xC3\xC1\xAA\xCF\xEB\xB5\xF7\xD5\xFB\xBD\xE1\xB9\xFB\xD7\xB4\xCC\xAC";  // 利用联想调整结果状态
inline constexpr char kSendMode[] = "\xB7\xA2\xCB\xCD\xB7\xBD\xCA\xBD";    // 发送方式
inline constexpr char kPinyinMode[] = "\xC6\xB4\xD2\xF4\xC4\xA3\xCA\xBD";  // 拼音模式
inline constexpr char kBoardX[] =
    "\xB4\xB0\xBF\xDA\xD7\xF3\xC9\xCF\xBD\xC7\xB5\xC4x\xD7\xF8\xB1\xEA";  // 窗口左上角的x坐标
inline constexpr char kBoardY[] =
    "\xB4\xB0\xBF\xDA\xD7\xF3\xC9\xCF\xBD\xC7\xB5\xC4y\xD7\xF8\xB1\xEA";  // 窗口左上角的y坐标
inline constexpr char kBoardFollow[] = "\xB4\xB0\xBF\xDA\xB8\xFA\xCB\xE6";  // 窗口跟随
inline constexpr char kBoardHints[] =
    "\xCA\xC7\xB7\xF1\xCF\xD4\xCA\xBE\xB0\xB4\xC5\xA5\xCC\xE1\xCA\xBE";  // 是否显示按钮提示
}  // namespace ini

inline constexpr SettingRow kSettingSchema[] = {
    ColorKey(ini::kPenTrack, "PenColor", FieldOf<&CAppSettings::penColor>(), 0xFF0000),
    NumberKey(ini::kPenTrack, "PenWidth", FieldOf<&CAppSettings::penWidth>(), 2, InRange(1, 5)),
    ByteKey(ini::kVizParam, "RecogKernal", FieldOf<&CAppSettings::recogKernel>(), 1, InRange(1, 2)),
    NumberKey(ini::kVizParam, "CodeFlag", FieldOf<&CAppSettings::codeFlag>(), 0, InRange(0, 2)),
    ByteKey(ini::kVizParam, "FullHalf", FieldOf<&CAppSettings::fullHalf>(), 2, InRange(1, 2)),
    ByteKey(ini::kVizParam, "ContinueWrite", FieldOf<&CAppSettings::continueWrite>(), 1,
            InRange(0, 1)),
    NumberKey(ini::kVizParam, "WritePace", FieldOf<&CAppSettings::writePace>(), 1000,
              InRange(200, 2000)),
    NumberKey(ini::kVizParam, "TempMouse", FieldOf<&CAppSettings::tempMouse>(), 300,
              InRange(100, 1500)),
    // Chinese 1, digits 2, letters 4: at least one.
    NumberKey(ini::kVizParam, "MatchRange", FieldOf<&CAppSettings::matchRange>(), 1, AnyBitOf(7)),
    ByteKey(ini::kVizParam, "PenState", FieldOf<&CAppSettings::penState>(), PEN_STATE_BOTH,
            OneOf(PEN_STATE_MOUSE, PEN_STATE_PEN, PEN_STATE_BOTH)),
    ColorKey(ini::kFlyBar, "BarColor", FieldOf<&CAppSettings::barColor>(), 0xC0C0C0),
    ByteKey(ini::kFlyBar, "ButtonSize", FieldOf<&CAppSettings::buttonSize>(), 2, OneOf(1, 2, 4)),
    ByteKey(ini::kFlyBar, "BorderFlag", FieldOf<&CAppSettings::borderFlag>(), 0, InRange(0, 1)),
    // -1 (no place yet) lies off the desktop: the bar starts in the middle of the top edge.
    NumberKey(ini::kFlyBar, "InitX", FieldOf<&CAppSettings::initX>(), -1, kOnDesktop,
              SettingOwner::kBar),
    NumberKey(ini::kFlyBar, "InitY", FieldOf<&CAppSettings::initY>(), -1, kOnDesktop,
              SettingOwner::kBar),
    ByteKey(ini::kFlyBar, "BarType", FieldOf<&CAppSettings::barType>(), 0, kAnyValue,
            SettingOwner::kBar),
    FixedTextKey(ini::kFlyBar, "ButtonIndexWhole", &CAppSettings::buttonIndexWhole,
                 "0 1 2 3 4 5 6 7"),
    FixedTextKey(ini::kFlyBar, "ButtonIndex", &CAppSettings::buttonIndex, "0 1 2 3 4 5 6 7"),
    NumberKey(ini::kFlyBar, "DisplayHint", FieldOf<&CAppSettings::displayHint>(), 1, InRange(0, 1)),
    NumberKey(ini::kSystem, "QuickWindowNumber", FieldOf<&CAppSettings::quickWindowNumber>(), 0),
    ByteKey(ini::kSystem, "ScreenOrFix", FieldOf<&CAppSettings::screenOrFix>(), 1, InRange(0, 1)),
    FixedKey(ini::kSystem, "SendState", FieldOf<&CAppSettings::sendState>(), 1),
    ByteKey(ini::kSystem, "LearnFlag", FieldOf<&CAppSettings::learnFlag>(), 1, InRange(0, 1)),
    NumberKey(ini::kSystem, "BoardWnd", FieldOf<&CAppSettings::boardWnd>(), 1, InRange(0, 1)),
    ByteKey(ini::kParlivo, "ParlivoFlag", FieldOf<&CAppSettings::parlivoFlag>(), 1, InRange(0, 1)),
    TextKey(ini::kFixWnd, ini::kFixLeft, {&FixWindowLeft, nullptr}, 10, 100, FixWindowPart(0)),
    TextKey(ini::kFixWnd, ini::kFixTop, {&FixWindowTop, nullptr}, 10, 100, FixWindowPart(1)),
    TextKey(ini::kFixWnd, ini::kFixWidth, {&FixWindowWidth, nullptr}, 10, 300, FixWindowPart(2)),
    TextKey(ini::kFixWnd, ini::kFixHeight, {&FixWindowHeight, nullptr}, 10, 200, FixWindowPart(3)),
    TextKey(ini::kFixWnd, ini::kFixState, FieldOf<&CAppSettings::fixWindowState>(), 10, 1,
            InRange(0, 1)),
    TextKey(ini::kBox, ini::kBoxCount, FieldOf<&CAppSettings::boxCount>(), 10, 2, InRange(1, 3)),
    TextKey(ini::kBox, ini::kBoxColor, FieldOf<&CAppSettings::boxColorIndex>(), 10, 15,
            InRange(0, 15)),
    TextKey(ini::kBox, ini::kBoxPen, FieldOf<&CAppSettings::boxPen>(), 10, 0, InRange(0, 5)),
    NumberKey(ini::kBoard, ini::kInsertMode, FieldOf<&CAppSettings::insertMode>(), 0,
              InRange(0, 1)),
    TextKey(ini::kBoard, ini::kAssoc, FieldOf<&CAppSettings::assocState>(), 100, 1, InRange(0, 1)),
    TextKey(ini::kBoard, ini::kMultiAssoc, FieldOf<&CAppSettings::multiAssocState>(), 100, 1,
            InRange(0, 1)),
    TextKey(ini::kBoard, ini::kAdjustAssoc, FieldOf<&CAppSettings::adjustByAssocState>(), 100, 1,
            InRange(0, 1)),
    // 0 sends the first character, 1 all of them, 2 clears without sending.
    TextKey(ini::kBoard, ini::kSendMode, FieldOf<&CAppSettings::sendMode>(), 100, 0, InRange(0, 2)),
    TextKey(ini::kBoard, ini::kPinyinMode, FieldOf<&CAppSettings::pinyinMode>(), 100, 0,
            InRange(0, 1)),
    // The board's own keys: its fixed place, following the caret and button hints.
    FixedKey(ini::kBoard, ini::kBoardX, kNoField, 1, SettingOwner::kBoard),
    FixedKey(ini::kBoard, ini::kBoardY, kNoField, 31, SettingOwner::kBoard),
    NumberKey(ini::kBoard, ini::kBoardFollow, kNoField, 0, kAnyValue, SettingOwner::kBoard),
    TextKey(ini::kBoard, ini::kBoardHints, kNoField, 100, 1, kAnyValue, SettingOwner::kBoard),
    TextKey(ini::kVizParam, "Brush_Pen", FieldOf<&CAppSettings::brushPen>(), 100, 0),
};

constexpr bool SameSettingName(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}
// The row of a key; naming a key the table lacks does not compile where a constant is needed.
constexpr const SettingRow& SettingRowOf(const char* section, const char* key) {
  for (const SettingRow& row : kSettingSchema)
    if (SameSettingName(row.section, section) && SameSettingName(row.key, key)) return row;
  throw "no such setting";
}
constexpr int SettingDefault(const char* section, const char* key) {
  return SettingRowOf(section, key).def;
}

}  // namespace scv
