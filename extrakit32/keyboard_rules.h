// The rules of the soft keyboard that need no window: the label tables of the ten keyboard types,
// which table each key shows under Caps and Shift, the text a key sends, where every key sits and
// how far the keyboard may be dragged. The keyboard window (soft_keyboard) acts on these.
#pragma once
#include <string>
#include <vector>

namespace scv::extrakit {

enum {
  kTypeCount = 10,
  kKeyCount = 47,  // character keys 0..46; the space bar is not among them
  kLabelSlot = 3,  // a label of one or two GBK bytes and its zero
  kKeyboardWidth = 370,
  kKeyboardHeight = 133,
  kKeyHeight = 25,
  kScreenMargin = 5,
};

// Keys 0..12 are the top row, 13..25 the second, 26..36 the third and 37..46 the fourth.
enum { kFirstCapsKey = 13 };

// The label of `key` (0..46) of keyboard `type` (0..9) in the normal or the shifted table.
const char* Label(int type, int key, bool shifted);
// What `key` shows: the shifted table while Shift is latched; with Caps latched the shifted table
// from the second row on; otherwise the normal table.
bool ShowsShifted(int key, bool caps, bool shift);
// The keyboard type's name, the label of the type button (GBK).
const char* TypeName(int type);
inline int NextType(int type) {
  return (type + 1) % kTypeCount;
}

// The 3-byte text of a character notification for a key's label: a two-byte label as it is, a
// one-byte label followed by a blank; then a zero. The space bar's label is two blanks.
std::string NotificationText(const char* label);

// The function keys, the type button and their places.
enum class FunctionKey { kBackspace, kTab, kCaps, kEnter, kShift, kCtrl, kAlt, kDel, kEsc, kClose };

struct KeySpec {
  int id;  // control id
  const char* label;
  int row;  // 0..4
  int left, right;
  int hintId;  // string id of the balloon text; 0 for none
};

enum { kCharacterKeyId = 100, kSpaceBarId = 147, kTypeButtonId = 300, kFunctionKeyCount = 10 };

// The character key `key` (0..46) and the space bar (key 47): id, row and x range (no label).
KeySpec CharacterKey(int key);
// The ten function keys in control-id order 192..201.
const KeySpec& FunctionKeySpec(FunctionKey key);
FunctionKey FunctionKeyOfId(int id);
// The type button (its label is the type name).
KeySpec TypeButton();
// The top of a row of keys in client pixels.
inline int RowTop(int row) {
  return 1 + row * kKeyHeight;
}

// The key unit (virtual key and scan code) a control key sends: Backspace, Tab, Enter, Esc, Del.
// The receiving program presses it as a key; an empty text for the latching and closing keys.
std::string KeyUnitText(FunctionKey key);

// A character key while Ctrl or Alt is latched (only on type 0) sends the key combination to the
// application in front, as a real keyboard would: Ctrl+A selects all, Alt+F opens a menu. The
// events, in order: the modifiers down, the key down and up, the modifiers up. `vkScan` is the
// platform's answer for the key's character (VkKeyScan): the virtual key in the low byte, the
// shift state in the high byte (1 Shift, 2 Ctrl, 4 Alt); no events for a character no key types.
struct KeyEvent {
  unsigned char virtualKey;
  bool up;
  bool operator==(const KeyEvent& o) const { return virtualKey == o.virtualKey && up == o.up; }
};
enum { kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12 };
std::vector<KeyEvent> CombinationEvents(short vkScan, bool ctrl, bool alt);

// Where the keyboard first stands: the screen's bottom-right corner, 5 pixels from both edges.
struct Point {
  int x, y;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};
Point InitialPosition(int screenWidth, int screenHeight);

}  // namespace scv::extrakit
