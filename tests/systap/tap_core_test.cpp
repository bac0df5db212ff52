// The record contents SysTap32 builds from hook events: key-event words and mouse records.
#include <gtest/gtest.h>

#include "tap_core.h"

using systap::KeyEvent;
using systap::KeyTracker;
using systap::MouseAction;
using systap::MouseTracker;

// One tracker runs through all the rows, so their order matters: a word depends on which keys the
// earlier rows left down.
TEST(TapKeyWord, FollowsTheKeyDownLayoutThroughASequence) {
  struct Step {
    KeyEvent event;
    uint32_t word;
    const char* what;
  };
  // An event lists key code, scan code, extended, Alt and release. Right arrow: 0x4D shifted by
  // 16, plus bit 24 for extended, plus the count 1, gives 0x014D0001. The packet key's scan code
  // 0x4E66 keeps only 0x66.
  const Step steps[] = {
      {{0x70, 0x3B, false, false, false}, 0x003B0001u, "F1 first press: previous state clear"},
      {{0x70, 0x3B, false, false, false}, 0x403B0001u, "F1 held (auto-repeat): previous state"},
      {{0x70, 0x3B, false, false, true}, 0xC03B0001u, "F1 released: previous and release"},
      {{0x70, 0x3B, false, false, false}, 0x003B0001u, "F1 pressed again: fresh"},
      {{0x27, 0x4D, true, false, false}, 0x014D0001u, "Right arrow: extended bit"},
      {{0x73, 0x3E, false, true, false}, 0x203E0001u, "Alt+F4: Alt bit from the hook data"},
      {{0xA4, 0x38, false, false, false}, 0x20380001u, "left Alt pressed: Alt bit"},
      {{0x77, 0x42, false, false, false}, 0x20420001u, "F8 under a held Alt the hook missed"},
      {{0x77, 0x42, false, false, true}, 0xE0420001u, "F8 released, Alt still held"},
      {{0xA4, 0x38, false, false, true}, 0xC0380001u, "left Alt released: no Alt bit"},
      {{0x41, 0x1E, false, false, true}, 0xC01E0001u, "release of a key never seen down"},
      {{0xE7, 0x4E66, false, false, false}, 0x00660001u, "packet key: only 8 scan bits fit"},
  };
  KeyTracker keys;
  for (const Step& s : steps) EXPECT_EQ(keys.Word(s.event), s.word) << s.what;
  // F1 was pressed again after its release and the right arrow was never released, so both are
  // still down. 0x41 was only ever released.
  EXPECT_TRUE(keys.IsDown(0x70));
  EXPECT_TRUE(keys.IsDown(0x27));
  EXPECT_FALSE(keys.IsDown(0x41));
  EXPECT_FALSE(keys.IsDown(300));  // not a key: never indexes past the table
  // A code outside the table still gets a word from its scan code, with no previous state.
  EXPECT_EQ(keys.Word({300, 1, false, false, false}), 0x00010001u);
}

TEST(TapMouseRecord, MessageAndStateFollowTheButtons) {
  struct Step {
    MouseAction action;
    bool overClient;
    uint32_t modifiers;
    bool send;
    uint32_t message;
    uint32_t keyState;
  };
  const Step steps[] = {
      {MouseAction::Move, true, 0, true, scv::kHookMouseMove, 0},
      {MouseAction::LeftDown, true, 0, true, scv::kHookLButtonDown,
       1},  // the press itself carries bit 0
      {MouseAction::Move, true, 0, true, scv::kHookMouseMove, 1},
      {MouseAction::Move, false, 0, true, scv::kHookNcMouseMove, 1},  // dragged over a caption
      {MouseAction::LeftUp, false, 0, true, scv::kHookNcLButtonUp, 0},
      {MouseAction::LeftDown, false, 0, true, scv::kHookNcLButtonDown, 1},
      {MouseAction::LeftUp, true, 0, true, scv::kHookLButtonUp, 0},
      {MouseAction::RightDown, true, 0, false, 0, 2},  // other buttons: state only
      {MouseAction::Move, true, systap::kStateShift, true, scv::kHookMouseMove, 2 | 4},
      {MouseAction::RightUp, true, 0, false, 0, 0},
      {MouseAction::MiddleDown, true, 0, false, 0, 0x10},
      {MouseAction::Other, true, systap::kStateControl, false, 0, 0x10 | 8},  // wheel
      {MouseAction::MiddleUp, true, 0, false, 0, 0},
  };
  MouseTracker mouse;
  int i = 0;
  for (const Step& s : steps) {
    const systap::MouseRecordInfo info = mouse.Record(s.action, s.overClient, s.modifiers);
    EXPECT_EQ(info.send, s.send) << "step " << i;
    if (s.send) {
      EXPECT_EQ(info.message, s.message) << "step " << i;
    }
    EXPECT_EQ(info.keyState, s.keyState) << "step " << i;
    ++i;
  }
}

TEST(TapMouseRecord, StartsFromTheButtonsHeldWhenHooked) {
  // The tracker never sees the press, so the state given here is the only source of the bit in the
  // first move.
  MouseTracker mouse(systap::kStateLButton);
  const systap::MouseRecordInfo info = mouse.Record(MouseAction::Move, true, 0);
  EXPECT_EQ(info.keyState, systap::kStateLButton);
}
