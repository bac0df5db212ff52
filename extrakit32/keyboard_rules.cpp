#include "keyboard_rules.h"

#include <algorithm>

namespace scv::extrakit {

extern const char kNormalLabels[kTypeCount][kKeyCount][kLabelSlot];
extern const char kShiftedLabels[kTypeCount][kKeyCount][kLabelSlot];

namespace {

const char* const kTypeNames[kTypeCount] = {"ＰＣ键盘", "数学",       "汉语拼音",   "数字",
                                            "希腊字母", "日文平假名", "日文片假名", "俄文字母",
                                            "制表符",   "其他符号"};

// The order must match both the FunctionKey enum, which indexes this table, and the ids counting
// up from 192.
const KeySpec kFunctionKeys[kFunctionKeyCount] = {
    {192, "← ", 0, 326, 363, 11},    {193, "Tab", 1, 1, 38, 8},   {194, "Caps", 2, 1, 43, 6},
    {195, "Enter", 2, 318, 363, 13}, {196, "Shift", 3, 1, 51, 7}, {197, "Ctrl", 4, 1, 31, 9},
    {198, "Alt", 4, 31, 61, 10},     {199, "Del", 4, 61, 91, 12}, {200, "Esc", 4, 91, 121, 16},
    {201, "退出", 4, 326, 363, 15},
};

}  // namespace

const char* Label(int type, int key, bool shifted) {
  if (type < 0 || type >= kTypeCount || key < 0 || key >= kKeyCount) return "";
  return shifted ? kShiftedLabels[type][key] : kNormalLabels[type][key];
}

// Caps and Shift together still give the shifted table; they do not cancel out.
bool ShowsShifted(int key, bool caps, bool shift) {
  return shift || (caps && key >= kFirstCapsKey);
}

const char* TypeName(int type) {
  return type >= 0 && type < kTypeCount ? kTypeNames[type] : "";
}

std::string NotificationText(const char* label) {
  // The second byte is read only when the first is not zero. "a" becomes "a ", and an empty label
  // stays empty.
  std::string text(label, label[0] && label[1] ? 2 : (label[0] ? 1 : 0));
  if (text.size() == 1) text.push_back(' ');
  return text;
}

KeySpec CharacterKey(int key) {
  if (key == kKeyCount) return {kSpaceBarId, "", 4, 121, 246, 0};
  // Each row starts further right, like a PC keyboard's.
  int row = 0, first = 0, start = 1;
  if (key >= 37) {
    row = 3, first = 37, start = 51;
  } else if (key >= 26) {
    row = 2, first = 26, start = 43;
  } else if (key >= 13) {
    row = 1, first = 13, start = 38;
  }
  // Key 30 is the fifth of row 2: 43 + 25 * 4 = 143, so it spans 143 to 168.
  const int left = start + 25 * (key - first);
  return {kCharacterKeyId + key, "", row, left, left + 25, 0};
}

const KeySpec& FunctionKeySpec(FunctionKey key) {
  return kFunctionKeys[static_cast<int>(key)];
}

FunctionKey FunctionKeyOfId(int id) {
  // Ids outside the range fall to the nearest end: 150 gives kBackspace, 300 gives kClose.
  return static_cast<FunctionKey>(std::clamp(id - 192, 0, kFunctionKeyCount - 1));
}

KeySpec TypeButton() {
  return {kTypeButtonId, "", 4, 246, 326, 14};
}

std::string KeyUnitText(FunctionKey key) {
  switch (key) {
    case FunctionKey::kBackspace:
      return std::string("\x08\x0E", 2);
    case FunctionKey::kTab:
      return std::string("\x09\x0F", 2);
    case FunctionKey::kEnter:
      return std::string("\x0D\x1C", 2);
    case FunctionKey::kEsc:
      return std::string("\x1B\x01", 2);
    case FunctionKey::kDel:
      return std::string("\x2E\x53", 2);
    default:
      return std::string();
  }
}

std::vector<KeyEvent> CombinationEvents(short vkScan, bool ctrl, bool alt) {
  std::vector<KeyEvent> events;
  const unsigned char vk = static_cast<unsigned char>(vkScan & 0xFF);
  if (vkScan == -1 || vk == 0xFF) return events;
  const int state = (vkScan >> 8) & 0xFF;
  unsigned char held[3];
  int n = 0;
  if (ctrl || (state & 2)) held[n++] = kVkControl;
  if (alt || (state & 4)) held[n++] = kVkMenu;
  if (state & 1) held[n++] = kVkShift;
  for (int i = 0; i < n; ++i) events.push_back({held[i], false});
  events.push_back({vk, false});
  events.push_back({vk, true});
  for (int i = n - 1; i >= 0; --i) events.push_back({held[i], true});
  return events;
}

Point InitialPosition(int screenWidth, int screenHeight) {
  // On a 1024 x 768 screen this is (649, 630).
  return {screenWidth - kKeyboardWidth - kScreenMargin,
          screenHeight - kKeyboardHeight - kScreenMargin};
}

}  // namespace scv::extrakit
