#include "app_settings.h"

#include <cstdio>

#include "settings_schema.h"

namespace scv {

namespace {

std::string IntText(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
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

CAppSettings::CAppSettings(Profile& profile, const Rect& desktopRect,
                           const std::vector<std::string>& names)
    : desktop(desktopRect), hotKeyNames(names), profile_(profile) {
  hotKeyNames.resize(kHotKeyCount);
  Load();
}

CAppSettings::~CAppSettings() {
  Save();
}

void CAppSettings::WriteInt(const char* section, const char* key, int value) {
  profile_.WriteString(section, key, IntText(value));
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

int CAppSettings::Read(const SettingRow& row) {
  switch (row.read) {
    case SettingRead::kNumber:
      return ReadInt(row.section, row.key, row.def);
    case SettingRead::kByte:
      return ReadInt(row.section, row.key, row.def) & 0xFF;
    case SettingRead::kText:
      return ReadTextInt(row.section, row.key, IntText(row.def).c_str(), row.capacity);
    case SettingRead::kColor: {
      const std::string text = profile_.GetString(row.section, row.key, "", 255);
      if (!text.empty() && ProfileNumberFitsInt(text, false)) return ProfileDecimalToInt(text);
      WriteInt(row.section, row.key, row.def);
      return row.def;
    }
    case SettingRead::kNone:
      break;
  }
  return row.def;
}

void CAppSettings::Load() {
  long long fixParts[4] = {};
  for (const SettingRow& row : kSettingSchema) {
    if (row.textField) {
      this->*row.textField = row.textDefault;
      continue;
    }
    // The board reads its own keys when it is made.
    if (row.owner == SettingOwner::kBoard) continue;
    int value = Read(row);
    if (!row.rule.Holds(value)) {
      value = row.def;
      WriteInt(row.section, row.key, value);
    }
    if (row.rule.kind == SettingRule::kFixWindowPart)
      fixParts[row.rule.a] = value;
    else
      row.field.set(*this, value);
  }
  // The bar's place: both coordinates on the desktop, else the middle of its top edge.
  if (initX < desktop.left || initX > desktop.right || initY < desktop.top ||
      initY > desktop.bottom) {
    initX = desktop.right / 2;
    initY = 0;
  }
  PlaceFixWindow(fixParts);

  for (int i = 0; i < kHotKeyCount; ++i)
    hotKeys[i] = ParseHotKey(profile_.GetString("HotKey", hotKeyNames[i], "", 255), i);
}

void CAppSettings::PlaceFixWindow(const long long parts[4]) {
  // Kept in 64 bits until checked: the stored width and height are arbitrary texts.
  long long left = parts[0], top = parts[1];
  long long right = left + parts[2], bottom = top + parts[3];
  if (left < desktop.left || left > desktop.right || top < desktop.top || top > desktop.bottom) {
    left = desktop.right / 2;
    top = desktop.bottom / 2;
  }
  long long width = right - left, height = bottom - top;
  if (width <= 10 || height <= 10 || width > desktop.right || height > desktop.bottom) {
    right = left + 300;
    bottom = top + 200;
  }
  fixWindow.left = static_cast<int>(left);
  fixWindow.top = static_cast<int>(top);
  fixWindow.right = static_cast<int>(right);
  fixWindow.bottom = static_cast<int>(bottom);
}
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

void CAppSettings::WriteRow(const SettingRow& row, int value) {
  WriteInt(row.section, row.key, value);
}

void CAppSettings::SaveBarPosition(int left, int top, int type) {
  initX = left;
  initY = top;
  barType = 0;
  WriteRow(SettingRowOf(ini::kFlyBar, "InitX"), left);
  WriteRow(SettingRowOf(ini::kFlyBar, "InitY"), top);
  WriteRow(SettingRowOf(ini::kFlyBar, "BarType"), type);
}

CAppSettings::BoardWindowKeys CAppSettings::ReadBoardWindowKeys() {
  BoardWindowKeys keys;
  keys.follow = Read(SettingRowOf(ini::kBoard, ini::kBoardFollow));
  keys.hints = Read(SettingRowOf(ini::kBoard, ini::kBoardHints));
  return keys;
}

void CAppSettings::WriteBoardWindowKeys(const BoardWindowKeys& keys) {
  const SettingRow& x = SettingRowOf(ini::kBoard, ini::kBoardX);
  const SettingRow& y = SettingRowOf(ini::kBoard, ini::kBoardY);
  WriteRow(x, x.def);
  WriteRow(y, y.def);
  WriteRow(SettingRowOf(ini::kBoard, ini::kBoardFollow), keys.follow);
  WriteRow(SettingRowOf(ini::kBoard, ini::kBoardHints), keys.hints);
}

void CAppSettings::Save() {
  for (const SettingRow& row : kSettingSchema) {
    if (row.owner != SettingOwner::kStore) continue;
    if (row.textField)
      profile_.WriteString(row.section, row.key, this->*row.textField);
    else
      WriteRow(row, row.field.get(*this));
  }
}

}  // namespace scv
