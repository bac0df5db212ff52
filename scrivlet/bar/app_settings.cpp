#include "app_settings.h"

#include <cstdio>

namespace scv {

namespace {

// Section and key names in GBK, written as escapes so every compiler keeps the bytes (the fuzzing
// build converts no literal); the board window's keys further down are plain literals.
const char kFixWnd[] = "FixWriteWindow";
const char kFixLeft[] =
    "\xD6\xF7\xB4\xB0\xBF\xDA"
    "left";  // 主窗口left
const char kFixTop[] =
    "\xD6\xF7\xB4\xB0\xBF\xDA"
    "top";                                                             // 主窗口top
const char kFixWidth[] = "\xD6\xF7\xB4\xB0\xBF\xDA\xBF\xED\xB6\xC8";   // 主窗口宽度
const char kFixHeight[] = "\xD6\xF7\xB4\xB0\xBF\xDA\xB8\xDF\xB6\xC8";  // 主窗口高度
const char kFixState[] = "\xD6\xF7\xB4\xB0\xBF\xDA\xD7\xB4\xCC\xAC";   // 主窗口状态
const char kBox[] = "\xCA\xE9\xD0\xB4\xBF\xF2";                        // 书写框
const char kBoxCount[] = "\xCA\xE9\xD0\xB4\xBF\xF2\xCA\xFD\xC4\xBF";   // 书写框数目
const char kBoxColor[] =
    "\xCA\xE9\xD0\xB4\xBF\xF2\xB1\xB3\xBE\xB0\xD1\xD5\xC9\xAB";  // 书写框背景颜色
const char kBoxPen[] = "\xCA\xE9\xD0\xB4\xB1\xCA";               // 书写笔
const char kBoard[] = "BoardWin";
const char kInsertMode[] = "\xB2\xE5\xC8\xEB\xB7\xBD\xCA\xBD";  // 插入方式
const char kAssoc[] = "\xC1\xAA\xCF\xEB\xD7\xB4\xCC\xAC";       // 联想状态
const char kMultiAssoc[] =
    "\xB6\xE0\xD7\xD6\xB4\xCA\xC1\xAA\xCF\xEB\xD7\xB4\xCC\xAC";  // 多字词联想状态
const char kAdjustAssoc[] =
    "\xC0\xFB\xD3\xC3\xC1\xAA\xCF\xEB\xB5\xF7\xD5\xFB\xBD\xE1\xB9\xFB\xD7\xB4\xCC\xAC";  // 利用联想调整结果状态
const char kSendMode[] = "\xB7\xA2\xCB\xCD\xB7\xBD\xCA\xBD";    // 发送方式
const char kPinyinMode[] = "\xC6\xB4\xD2\xF4\xC4\xA3\xCA\xBD";  // 拼音模式

const char kDefaultButtons[] = "0 1 2 3 4 5 6 7";
// Colours are stored in decimal: 0xFF0000 is written as 16711680 and 0xC0C0C0 as 12632256.
const int kDefaultPenColor = 0xFF0000;
const int kDefaultBarColor = 0xC0C0C0;

std::string IntText(int value) {
  // The longest 32-bit value, -2147483648, takes 11 characters, so 16 bytes leave room for the
  // terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

std::string ColorText(int value) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  return text;
}

bool OneOf(int value, std::initializer_list<int> allowed) {
  for (int a : allowed)
    if (value == a) return true;
  return false;
}

bool InRange(int value, int low, int high) {
  return value >= low && value <= high;
}

// Reads one decimal number as scanf's "%d" does; false when there is none. `*tooLarge` is set
// for a number beyond the range of int, which is read as none.
bool ScanInt(const std::string& text, size_t* pos, int* out, bool* tooLarge) {
  size_t i = *pos;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits) return false;
  const std::string number = text.substr(start, i - start);
  if (!ProfileNumberFitsInt(number, false)) {
    *tooLarge = true;
    return false;
  }
  *out = ProfileDecimalToInt(number);
  *pos = i;
  return true;
}

}  // namespace

CAppSettings::CAppSettings(Profile& profile, const SettingsRect& desktopRect,
                           const std::vector<std::string>& names)
    : desktop(desktopRect), hotKeyNames(names), profile_(profile) {
  // Load indexes this list for every hot key, so a shorter one is padded with empty names first.
  hotKeyNames.resize(kHotKeyCount);
  Load();
}

CAppSettings::~CAppSettings() {
  Save();
}

void CAppSettings::WriteInt(const char* section, const char* key, int value) {
  profile_.WriteString(section, key, IntText(value));
}

// Puts the default into the field and the profile together, so the rejected value does not come
// back at the next load. The byte and colour variants below differ in the field's type and the
// formatting of the text.
void CAppSettings::RepairInt(const char* section, const char* key, int* field, int def) {
  *field = def;
  WriteInt(section, key, def);
}

void CAppSettings::RepairByte(const char* section, const char* key, uint8_t* field, uint8_t def) {
  *field = def;
  WriteInt(section, key, def);
}

void CAppSettings::RepairColor(const char* section, const char* key, int* field, int def) {
  *field = def;
  profile_.WriteString(section, key, ColorText(def));
}

int CAppSettings::ReadTextInt(const char* section, const char* key, const char* def,
                              size_t capacity) {
  const std::string text = profile_.GetString(section, key, def, capacity);
  if (ProfileNumberFitsInt(text, false)) return ProfileDecimalToInt(text);
  // Beyond the range of int: invalid, so the key's default is written back.
  const int fallback = ProfileDecimalToInt(def);
  WriteInt(section, key, fallback);
  return fallback;
}

int CAppSettings::ReadInt(const char* section, const char* key, int def) {
  // GetPrivateProfileInt reads the value into a buffer of 30 characters first.
  const std::string text = profile_.GetString(section, key, "", 30);
  if (text.empty()) return def;
  if (ProfileNumberFitsInt(text, true)) return ProfileTextToInt(text);
  WriteInt(section, key, def);
  return def;
}

void CAppSettings::Load() {
  Profile& p = profile_;
  auto byteOf = [](int v) { return static_cast<uint8_t>(v & 0xFF); };

  std::string color = p.GetString("PenTrack", "PenColor", "", 255);
  if (color.empty() || !ProfileNumberFitsInt(color, false))
    RepairColor("PenTrack", "PenColor", &penColor, kDefaultPenColor);
  else
    penColor = ProfileDecimalToInt(color);
  penWidth = ReadInt("PenTrack", "PenWidth", 2);
  if (!InRange(penWidth, 1, 5)) RepairInt("PenTrack", "PenWidth", &penWidth, 2);

  recogKernel = byteOf(ReadInt("VizParam", "RecogKernal", 1));
  if (!OneOf(recogKernel, {1, 2})) RepairByte("VizParam", "RecogKernal", &recogKernel, 1);
  codeFlag = ReadInt("VizParam", "CodeFlag", 0);
  if (!OneOf(codeFlag, {0, 1, 2})) RepairInt("VizParam", "CodeFlag", &codeFlag, 0);
  fullHalf = byteOf(ReadInt("VizParam", "FullHalf", 2));
  if (!OneOf(fullHalf, {1, 2})) RepairByte("VizParam", "FullHalf", &fullHalf, 2);
  continueWrite = byteOf(ReadInt("VizParam", "ContinueWrite", 1));
  if (!OneOf(continueWrite, {0, 1})) RepairByte("VizParam", "ContinueWrite", &continueWrite, 1);
  writePace = ReadInt("VizParam", "WritePace", 1000);
  if (!InRange(writePace, 200, 2000)) RepairInt("VizParam", "WritePace", &writePace, 1000);
  tempMouse = ReadInt("VizParam", "TempMouse", 300);
  if (!InRange(tempMouse, 100, 1500)) RepairInt("VizParam", "TempMouse", &tempMouse, 300);
  matchRange = ReadInt("VizParam", "MatchRange", 1);
  if ((matchRange & 7) == 0) RepairInt("VizParam", "MatchRange", &matchRange, 1);
  penState = byteOf(ReadInt("VizParam", "PenState", PEN_STATE_BOTH));
  if (!OneOf(penState, {PEN_STATE_MOUSE, PEN_STATE_PEN, PEN_STATE_BOTH}))
    RepairByte("VizParam", "PenState", &penState, PEN_STATE_BOTH);

  color = p.GetString("FlyBar", "BarColor", "", 255);
  if (color.empty() || !ProfileNumberFitsInt(color, false))
    RepairColor("FlyBar", "BarColor", &barColor, kDefaultBarColor);
  else
    barColor = ProfileDecimalToInt(color);
  buttonSize = byteOf(ReadInt("FlyBar", "ButtonSize", 2));
  if (!OneOf(buttonSize, {1, 2, 4})) RepairByte("FlyBar", "ButtonSize", &buttonSize, 2);
  borderFlag = byteOf(ReadInt("FlyBar", "BorderFlag", 0));
  if (!OneOf(borderFlag, {0, 1})) RepairByte("FlyBar", "BorderFlag", &borderFlag, 0);
  initX = ReadInt("FlyBar", "InitX", -1);
  initY = ReadInt("FlyBar", "InitY", -1);
  if (!InRange(initX, desktop.left, desktop.right) ||
      !InRange(initY, desktop.top, desktop.bottom)) {
    initX = desktop.right / 2;
    initY = 0;
  }
  barType = byteOf(ReadInt("FlyBar", "BarType", 0));
  buttonIndexWhole = kDefaultButtons;
  buttonIndex = kDefaultButtons;
  displayHint = ReadInt("FlyBar", "DisplayHint", 1);
  if (!OneOf(displayHint, {0, 1})) RepairInt("FlyBar", "DisplayHint", &displayHint, 1);

  quickWindowNumber = ReadInt("System", "QuickWindowNumber", 0);
  screenOrFix = byteOf(ReadInt("System", "ScreenOrFix", 1));
  if (!OneOf(screenOrFix, {0, 1})) RepairByte("System", "ScreenOrFix", &screenOrFix, 1);
  sendState = 1;
  learnFlag = byteOf(ReadInt("System", "LearnFlag", 1));
  if (!OneOf(learnFlag, {0, 1})) RepairByte("System", "LearnFlag", &learnFlag, 1);
  boardWnd = ReadInt("System", "BoardWnd", 1);
  if (!OneOf(boardWnd, {0, 1})) RepairInt("System", "BoardWnd", &boardWnd, 1);

  parlivoFlag = ReadInt("Parlivo", "ParlivoFlag", 1) & 0xFF;
  if (!OneOf(parlivoFlag, {0, 1})) RepairInt("Parlivo", "ParlivoFlag", &parlivoFlag, 1);

  LoadFixWindow();

  boxCount = ReadTextInt(kBox, kBoxCount, "2", 10);
  if (!InRange(boxCount, 1, 3)) RepairInt(kBox, kBoxCount, &boxCount, 2);
  boxColorIndex = ReadTextInt(kBox, kBoxColor, "15", 10);
  if (!InRange(boxColorIndex, 0, 15)) RepairInt(kBox, kBoxColor, &boxColorIndex, 15);
  boxPen = ReadTextInt(kBox, kBoxPen, "0", 10);
  if (!InRange(boxPen, 0, 5)) RepairInt(kBox, kBoxPen, &boxPen, 0);

  insertMode = ReadInt(kBoard, kInsertMode, 0);
  if (!OneOf(insertMode, {0, 1})) RepairInt(kBoard, kInsertMode, &insertMode, 0);
  assocState = ReadTextInt(kBoard, kAssoc, "1", 100);
  if (!OneOf(assocState, {0, 1})) RepairInt(kBoard, kAssoc, &assocState, 1);
  multiAssocState = ReadTextInt(kBoard, kMultiAssoc, "1", 100);
  if (!OneOf(multiAssocState, {0, 1})) RepairInt(kBoard, kMultiAssoc, &multiAssocState, 1);
  adjustByAssocState = ReadTextInt(kBoard, kAdjustAssoc, "1", 100);
  if (!OneOf(adjustByAssocState, {0, 1})) RepairInt(kBoard, kAdjustAssoc, &adjustByAssocState, 1);
  sendMode = ReadTextInt(kBoard, kSendMode, "0", 100);
  if (!OneOf(sendMode, {0, 1, 2})) RepairInt(kBoard, kSendMode, &sendMode, 0);
  pinyinMode = ReadTextInt(kBoard, kPinyinMode, "0", 100);
  if (!OneOf(pinyinMode, {0, 1})) RepairInt(kBoard, kPinyinMode, &pinyinMode, 0);

  for (int i = 0; i < kHotKeyCount; ++i)
    hotKeys[i] = ParseHotKey(p.GetString("HotKey", hotKeyNames[i], "", 255), i);

  brushPen = ReadTextInt("VizParam", "Brush_Pen", "0", 100);
}

// The profile stores a corner with width and height, the field holds four edges. The corner is
// checked first and the size second, and replacements reach the profile only through Save.
void CAppSettings::LoadFixWindow() {
  SettingsRect& r = fixWindow;
  // Kept in 64 bits until checked: the stored width and height are arbitrary texts.
  long long left = ReadTextInt(kFixWnd, kFixLeft, "100", 10);
  long long top = ReadTextInt(kFixWnd, kFixTop, "100", 10);
  long long right = left + ReadTextInt(kFixWnd, kFixWidth, "300", 10);
  long long bottom = top + ReadTextInt(kFixWnd, kFixHeight, "200", 10);
  // Only the top left corner has to lie on the desktop, its edges included; the rest of the window
  // may reach beyond.
  if (left < desktop.left || left > desktop.right || top < desktop.top || top > desktop.bottom) {
    left = desktop.right / 2;
    top = desktop.bottom / 2;
  }
  // After a corner reset, right and bottom still come from the stored corner. On a 1024 by 768
  // desktop, left 2000 with width 300 gives right 2300; left becomes 512, the width 1788, which is
  // too wide, so the default size applies and right ends at 812.
  long long width = right - left, height = bottom - top;
  // One bad dimension replaces both, and a side of exactly 10 is already too small.
  if (width <= 10 || height <= 10 || width > desktop.right || height > desktop.bottom) {
    right = left + 300;
    bottom = top + 200;
  }
  r.left = static_cast<int>(left);
  r.top = static_cast<int>(top);
  r.right = static_cast<int>(right);
  r.bottom = static_cast<int>(bottom);
  fixWindowState = ReadTextInt(kFixWnd, kFixState, "1", 10);
  if (!OneOf(fixWindowState, {0, 1})) RepairInt(kFixWnd, kFixState, &fixWindowState, 1);
}

// For index 0..6 this gives keys 0x70..0x76 and commands 400..406. In the hook library's word, bit
// 30 set with bits 31 and 29 clear describes a repeated press of a key already down, without Alt.
HotKeyRecord CAppSettings::DefaultHotKey(int index) {
  HotKeyRecord r;
  r.key = static_cast<uint8_t>(0x70 + index);  // F1..F7
  r.needPrevious = 1;
  r.spare1 = 2;
  r.needRelease = 0;
  r.spare2 = 2;
  r.needAlt = 0;
  r.spare3 = 2;
  r.command = static_cast<uint16_t>(kHotKeyFirstCommand + index);
  return r;
}

HotKeyRecord CAppSettings::ParseHotKey(const std::string& value, int index) {
  HotKeyRecord r = DefaultHotKey(index);
  int numbers[7];
  int count = 0;
  size_t pos = 0;
  bool tooLarge = false;
  while (count < 7 && ScanInt(value, &pos, &numbers[count], &tooLarge)) ++count;
  // A key beyond 128 (or one that only fits the byte after truncation) is no usable key; a
  // number beyond the range of int makes the whole value invalid.
  if (count == 0 || tooLarge || numbers[0] < 0 || numbers[0] > 128) return r;
  // Fields after the last number read keep their default values.
  r.key = static_cast<uint8_t>(numbers[0]);
  if (count > 1) r.needPrevious = numbers[1];
  if (count > 2) r.spare1 = static_cast<uint8_t>(numbers[2]);
  if (count > 3) r.needRelease = numbers[3];
  if (count > 4) r.spare2 = static_cast<uint8_t>(numbers[4]);
  if (count > 5) r.needAlt = numbers[5];
  if (count > 6) r.spare3 = static_cast<uint8_t>(numbers[6]);
  return r;
}

// Save does not write these three keys, so a moved bar is remembered only through this call.
void CAppSettings::SaveBarPosition(int left, int top, int type) {
  initX = left;
  initY = top;
  barType = 0;
  WriteInt("FlyBar", "InitX", left);
  WriteInt("FlyBar", "InitY", top);
  WriteInt("FlyBar", "BarType", type);
}

CAppSettings::BoardWindowKeys CAppSettings::ReadBoardWindowKeys() {
  BoardWindowKeys keys;
  keys.follow = ReadInt(kBoard, "窗口跟随", 0);
  keys.hints = ReadTextInt(kBoard, "是否显示按钮提示", "1", 100);
  return keys;
}

void CAppSettings::WriteBoardWindowKeys(const BoardWindowKeys& keys) {
  WriteInt(kBoard, "窗口左上角的x坐标", 1);
  WriteInt(kBoard, "窗口左上角的y坐标", 31);
  WriteInt(kBoard, "窗口跟随", keys.follow);
  WriteInt(kBoard, "是否显示按钮提示", keys.hints);
}

// Writes the fields as they stand, without checks. A value set out of range while the program runs
// is caught by Load at the next start.
void CAppSettings::Save() {
  Profile& p = profile_;
  p.WriteString("PenTrack", "PenColor", ColorText(penColor));
  WriteInt("PenTrack", "PenWidth", penWidth);
  WriteInt("VizParam", "RecogKernal", recogKernel);
  WriteInt("VizParam", "CodeFlag", codeFlag);
  WriteInt("VizParam", "FullHalf", fullHalf);
  WriteInt("VizParam", "ContinueWrite", continueWrite);
  WriteInt("VizParam", "WritePace", writePace);
  WriteInt("VizParam", "TempMouse", tempMouse);
  WriteInt("VizParam", "MatchRange", matchRange);
  WriteInt("VizParam", "PenState", penState);
  p.WriteString("FlyBar", "BarColor", ColorText(barColor));
  WriteInt("FlyBar", "ButtonSize", buttonSize);
  WriteInt("FlyBar", "BorderFlag", borderFlag);
  p.WriteString("FlyBar", "ButtonIndexWhole", buttonIndexWhole);
  p.WriteString("FlyBar", "ButtonIndex", buttonIndex);
  WriteInt("FlyBar", "DisplayHint", displayHint);
  WriteInt("System", "QuickWindowNumber", quickWindowNumber);
  WriteInt("System", "ScreenOrFix", screenOrFix);
  WriteInt("System", "SendState", sendState);
  WriteInt("System", "LearnFlag", learnFlag);
  WriteInt("System", "BoardWnd", boardWnd);
  WriteInt("Parlivo", "ParlivoFlag", parlivoFlag);
  WriteInt(kFixWnd, kFixLeft, fixWindow.left);
  WriteInt(kFixWnd, kFixTop, fixWindow.top);
  // Turns the edges back into the stored form that LoadFixWindow expects: left 100 and right 400
  // are written as left 100 and width 300.
  WriteInt(kFixWnd, kFixWidth, fixWindow.right - fixWindow.left);
  WriteInt(kFixWnd, kFixHeight, fixWindow.bottom - fixWindow.top);
  WriteInt(kFixWnd, kFixState, fixWindowState);
  WriteInt(kBox, kBoxCount, boxCount);
  WriteInt(kBox, kBoxColor, boxColorIndex);
  WriteInt(kBox, kBoxPen, boxPen);
  WriteInt(kBoard, kInsertMode, insertMode);
  WriteInt(kBoard, kAssoc, assocState);
  WriteInt(kBoard, kMultiAssoc, multiAssocState);
  WriteInt(kBoard, kAdjustAssoc, adjustByAssocState);
  WriteInt(kBoard, kSendMode, sendMode);
  WriteInt(kBoard, kPinyinMode, pinyinMode);
  WriteInt("VizParam", "Brush_Pen", brushPen);
}

}  // namespace scv
