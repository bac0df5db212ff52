// The command bar's rules that need no window: its two button lists, button size and margins,
// where each button goes, which bitmap and hint a button shows, the pen-state cycle, the hot-key
// match and what a hot key does, and the shift that keeps the bar on the screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app_settings.h"

#include "scv_rect.h"

namespace scv {

enum BarButtonType {
  BAR_NONE = 0,  // "Viz": no button
  BAR_PARAM = 1,
  BAR_PEN_STATE = 2,
  BAR_THINK = 3,
  BAR_DELETE = 4,
  BAR_SYMBOLS = 5,
  BAR_RERECOGNISE = 6,
  BAR_MINIMIZE = 7,
  BAR_KEYBOARD = 8,
  BAR_QUIT = 9,
  BAR_HELP = 10,
};
enum { kBarItemCapacity = 11, kBarTypeCount = 11, kBarOfferedCapacity = 12, kBarDefaultCount = 8 };

// The shown buttons: one type an item. A list that names fewer than two items, or has a number
// outside 0..10, degrades as the bar has always done (8 items; see the .cpp).
struct BarList {
  int count = 0;
  int types[kBarItemCapacity] = {};
};
BarList ParseShownList(const std::string& text);
// The offered types; an error, or a full table, gives 0..10.
std::vector<int> ParseWholeList(const std::string& text);

// Side of a square button for ButtonSize 1, 2 or 4 (anything else is taken as 2).
int BarButtonSide(int buttonSize);
// The margin on all four sides for BorderFlag and ButtonSize.
int BarMargin(int borderFlag, int buttonSize);

// One rectangle per item; items of type 0 get none (`has` false). Item 0 is never measured and
// is 0 wide, so a button there would have no width.
struct BarItemPlace {
  bool has;
  Rect rect;  // right and bottom inclusive
};
std::vector<BarItemPlace> LayOutBar(const BarList& list, int side, int margin);

// The window text of a button of `type` (the name table), "" outside 0..10.
const char* BarButtonName(int type);
// The bitmap resource name and hint string id a button of `type` shows in `penState`.
struct BarButtonLook {
  std::string bitmap;
  int hintId;
};
BarButtonLook LookOfButton(int type, int penState);

// The pen-state button's cycle 1 -> 2 -> 4 -> 1.
int NextPenState(int penState);

// What the hot keys make of one key event from the hook. A hot key is its record's key with Alt
// down or up as the record asks (need-alt against bit 29 of the event word). It acts once: on the
// key's first press (bit 30, the key was already down, and bit 31, the release, clear), or on its
// release for a record whose need-release is set; every other event of that key, its repeats
// while held and its release, is consumed without acting, so no part of it reaches the
// application. Keys that are no hot key pass.
struct HotKeyVerdict {
  int record;    // the record to act on, or -1
  bool consume;  // the event must not reach the application
};
HotKeyVerdict JudgeHotKey(const HotKeyRecord* records, int count, int key, uint32_t eventWord);

// What a hot key does to the program's state, and what the window has to do besides. The pen
// keys change the pen state in either way of writing: with the writing window up it is the state
// screen writing comes back in.
struct HotKeyState {
  int penState;
  int continueWrite;
};
enum HotKeyOutcome {
  HOTKEY_NOTHING,
  HOTKEY_SHOW_BOARD,
  HOTKEY_TOGGLE_BAR,
  HOTKEY_TOGGLE_BOARD,
  HOTKEY_QUIT
};
HotKeyOutcome ApplyHotKey(int command, HotKeyState& state);

// How far to move a window so that it lies on a screen of width x height (right and bottom
// exclusive, as window rectangles are).
struct ScreenShift {
  int dx, dy;
};
ScreenShift KeepOnScreen(const Rect& window, int width, int height);

}  // namespace scv
