// The command bar's button lists, places and looks, the hot-key match and its effects, and the
// shift that keeps the bar on the screen.
#include "bar/bar_rules.h"

#include <gtest/gtest.h>

using namespace scv;

TEST(BarRules, ListsParseAndDegradeAsTheBarAlwaysDid) {
  struct Case {
    const char* text;
    int count;
    std::vector<int> types;  // the first items; the rest are 0
  } cases[] = {
      {"0 1 2 3 4 5 6 7", 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"0", 8, {0, 1}},             // one item: the default pair
      {"", 8, {0, 1}},              // none: likewise
      {"0 1 11", 8, {0, 1, 0, 0}},  // out of range: 8 items, what was read stays
      {"0 10 9", 3, {0, 10, 9}},    // two digits move three characters on
      {"0  1 2", 3, {0, 1, 2}},     // a second blank is skipped as a blank before a number
      {"0 -1 2", 8, {0, 0, 0}},     // negative: an error after item 0
      {"0 1 2 3 4 5 6 7 8 9 10 1", 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // capacity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const BarList list = ParseShownList(c.text);
    EXPECT_EQ(list.count, c.count);
    for (int i = 0; i < kBarItemCapacity; ++i)
      EXPECT_EQ(list.types[i], i < static_cast<int>(c.types.size()) ? c.types[i] : 0) << i;
  }
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(ParseWholeList("0 1 2 3 4 5 6 7"), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(ParseWholeList("0 1 12"), all);
  EXPECT_EQ(ParseWholeList("1 1 1 1 1 1 1 1 1 1 1 1"), all);  // twelve numbers fill the table
  EXPECT_TRUE(ParseWholeList("").empty());
}

TEST(BarRules, ButtonsSitInARowInsideTheMargins) {
  EXPECT_EQ(BarMargin(0, 4), 1);
  EXPECT_EQ(BarMargin(1, 1), 4);
  EXPECT_EQ(BarMargin(1, 2), 5);
  EXPECT_EQ(BarMargin(1, 4), 6);
  const BarList defaults = ParseShownList("0 1 2 3 4 5 6 7");
  std::vector<BarItemPlace> places = LayOutBar(defaults, BarButtonSide(2), BarMargin(0, 2));
  ASSERT_EQ(places.size(), 8u);
  EXPECT_FALSE(places[0].has);
  EXPECT_EQ(places[1].rect, (Rect{1, 1, 29, 29}));
  EXPECT_EQ(places[7].rect, (Rect{1 + 6 * 29, 1, 1 + 7 * 29 - 1, 29}));  // ends at 204 of 205
  places = LayOutBar(defaults, BarButtonSide(4), BarMargin(1, 4));
  EXPECT_EQ(places[1].rect, (Rect{6, 6, 42, 42}));
  // Only "Param" of the list "0" gets a place.
  places = LayOutBar(ParseShownList("0"), 21, 1);
  int withButton = 0;
  for (const BarItemPlace& p : places) withButton += p.has;
  EXPECT_EQ(withButton, 1);
  EXPECT_TRUE(places[1].has);
}

TEST(BarRules, TheButtonLookFollowsTheTypeAndThePenState) {
  struct Case {
    int type, pen;
    const char* bitmap;
    int hint;
  } cases[] = {
      {BAR_PARAM, 1, "PARAMU", 4},       {BAR_PEN_STATE, 1, "MOUSEU", 5},
      {BAR_PEN_STATE, 2, "PENU", 104},   {BAR_PEN_STATE, 4, "BOTHU", 108},
      {BAR_RERECOGNISE, 2, "ZHAGNU", 9}, {BAR_HELP, 4, "HELPU", 13},
  };
  for (const Case& c : cases) {
    const BarButtonLook look = LookOfButton(c.type, c.pen);
    EXPECT_EQ(look.bitmap, c.bitmap);
    EXPECT_EQ(look.hintId, c.hint);
  }
  EXPECT_STREQ(BarButtonName(BAR_DELETE), "zhuDel");
  EXPECT_STREQ(BarButtonName(11), "");
  EXPECT_EQ(NextPenState(1), 2);
  EXPECT_EQ(NextPenState(2), 4);
  EXPECT_EQ(NextPenState(4), 1);
}

TEST(BarRules, AHotKeyActsOnceAtItsPressAndNoPartOfItPasses) {
  HotKeyRecord records[kHotKeyCount];
  for (int i = 0; i < kHotKeyCount; ++i) records[i] = CAppSettings::DefaultHotKey(i);
  const uint32_t repeat = 1u << 30, alt = 1u << 29, release = 1u << 31, f3Scan = 0x3D0001;
  struct Case {
    int key;
    uint32_t word;
    int record;
    bool consume;
  } cases[] = {
      {0x72, f3Scan, 2, true},                      // F3 pressed: acts at once
      {0x72, f3Scan | repeat, -1, true},            // held: consumed, acts no more
      {0x72, f3Scan | repeat | release, -1, true},  // released: consumed
      {0x76, 0x410001, 6, true},                    // F7 quits at the first press
      {0x72, f3Scan | alt, -1, false},              // Alt+F3 is no hot key of the defaults
      {0x41, 0x1E0001, -1, false},                  // A
      {0x41, 0x1E0001 | repeat | release, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.key << " " << c.word);
    const HotKeyVerdict v = JudgeHotKey(records, kHotKeyCount, c.key, c.word);
    EXPECT_EQ(v.record, c.record);
    EXPECT_EQ(v.consume, c.consume);
  }
  // A record that asks for Alt (any non-zero need-alt) or for the release.
  records[5].needAlt = 7;
  EXPECT_EQ(JudgeHotKey(records, kHotKeyCount, 0x75, alt).record, 5);
  EXPECT_FALSE(JudgeHotKey(records, kHotKeyCount, 0x75, 0).consume);
  records[4].needRelease = 1;
  EXPECT_EQ(JudgeHotKey(records, kHotKeyCount, 0x74, 0).record, -1);
  EXPECT_TRUE(JudgeHotKey(records, kHotKeyCount, 0x74, 0).consume);
  EXPECT_EQ(JudgeHotKey(records, kHotKeyCount, 0x74, repeat | release).record, 4);
}

TEST(BarRules, HotKeysActInEitherWayOfWriting) {
  struct Case {
    int command;
    HotKeyState before;
    HotKeyState after;
    HotKeyOutcome outcome;
  } cases[] = {
      {402, {1, 0}, {2, 0}, HOTKEY_SHOW_BOARD}, {402, {2, 0}, {2, 0}, HOTKEY_NOTHING},
      {403, {2, 0}, {4, 0}, HOTKEY_SHOW_BOARD}, {401, {4, 0}, {1, 0}, HOTKEY_NOTHING},
      {404, {2, 0}, {2, 1}, HOTKEY_NOTHING},    {404, {2, 1}, {2, 0}, HOTKEY_NOTHING},
      {400, {2, 0}, {2, 0}, HOTKEY_TOGGLE_BAR}, {405, {2, 0}, {2, 0}, HOTKEY_TOGGLE_BOARD},
      {406, {2, 0}, {2, 0}, HOTKEY_QUIT},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.command);
    HotKeyState s = c.before;
    EXPECT_EQ(ApplyHotKey(c.command, s), c.outcome);
    EXPECT_EQ(s.penState, c.after.penState);
    EXPECT_EQ(s.continueWrite, c.after.continueWrite);
  }
}

TEST(BarRules, TheBarIsShiftedBackOntoTheScreen) {
  struct Case {
    Rect window;
    int dx, dy;
  } cases[] = {
      {{100, 100, 305, 175}, 0, 0},
      {{900, 100, 1105, 175}, -81, 0},  // right edge back to the screen's edge
      {{-20, -5, 185, 70}, 20, 5},
      {{0, 700, 205, 775}, 0, -7},
      {{-10, 0, 2000, 75}, 1024 - 2000, 0},  // wider than the screen: the right edge wins
  };
  for (const Case& c : cases) {
    const ScreenShift s = KeepOnScreen(c.window, 1024, 768);
    EXPECT_EQ(s.dx, c.dx);
    EXPECT_EQ(s.dy, c.dy);
  }
}
