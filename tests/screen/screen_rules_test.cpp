// Screen writing's decisions from sequences of hook records and timer expiries: what is consumed,
// what becomes a click or a temporary mouse, what is drawn, and how a run splits into characters.
#include "screen/screen_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scv;

namespace {

enum : uint32_t {
  kNcMove = kHookNcMouseMove,
  kNcDown = kHookNcLButtonDown,
  kMove = kHookMouseMove,
  kDown = kHookLButtonDown,
  kUp = kHookLButtonUp,
};

ScreenSettings Defaults() {
  ScreenSettings s;
  s.penState = 4;
  s.brushPen = 0;
  s.penWidth = 2;
  s.penColor = 0x0000FF;
  s.writePace = 1000;
  s.tempMouse = 300;
  s.desktopWidth = 1024;
  s.desktopHeight = 768;
  s.continueWrite = true;
  return s;
}

// Feeds records the way the hook library reports a user's pointer, keeps the ink store as the
// shell would, and collects what the window is asked to do.
struct Desk {
  ScreenSettings s = Defaults();
  ScreenWriting w;
  CInkStore store;
  ScreenActions acts;   // of the last call
  int characters = -1;  // how many characters the last RecognizeAll found

  uint32_t now = 0;  // the events' clock, ms
  int Record(uint32_t msg, int x, int y, uint32_t flags, bool own = false) {
    acts.clear();
    const int answer = w.OnRecord(s, {msg, x, y, flags, own, now}, acts);
    Apply();
    return answer;
  }
  int Down(int x, int y, bool own = false) { return Record(kDown, x, y, 1, own); }
  int Move(int x, int y) { return Record(kMove, x, y, 1); }
  int Up(int x, int y) { return Record(kUp, x, y, 0); }
  void Timer(int n) {
    acts.clear();
    w.OnTimer(s, n, acts);
    Apply();
  }
  // A stroke from (x, y) going right and down in steps of 8 pixels.
  void Stroke(int x, int y, int steps = 4) {
    Down(x, y);
    for (int i = 1; i <= steps; ++i) Move(x + 8 * i, y + 8 * i);
    Up(x + 8 * steps, y + 8 * steps);
  }
  void Apply() {
    for (const ScreenAction& a : acts) {
      ApplyToInkStore(a, store);
      if (a.kind == ScreenAction::kRecognizeAll) {
        characters = store.MergeCharacters();
        store.Reset();
      }
    }
  }
  int Count(ScreenAction::Kind kind) const {
    return static_cast<int>(std::count_if(
        acts.begin(), acts.end(), [kind](const ScreenAction& a) { return a.kind == kind; }));
  }
  const ScreenAction* Find(ScreenAction::Kind kind, int timer = -1) const {
    for (const ScreenAction& a : acts)
      if (a.kind == kind && (timer < 0 || a.timer == timer)) return &a;
    return nullptr;
  }
};

}  // namespace

TEST(ScreenRules, MouseStateAnswersEverythingWithZeroAndDoesNothing) {
  Desk d;
  d.s.penState = 1;
  const uint32_t msgs[] = {kDown, kMove, kMove, kUp, kNcDown, kNcMove};
  int x = 100;
  for (uint32_t m : msgs) {
    EXPECT_EQ(d.Record(m, x += 20, 100, m == kUp ? 0 : 1), 0) << m;
    EXPECT_TRUE(d.acts.empty()) << m;
  }
  EXPECT_FALSE(d.w.Pressed());
}

TEST(ScreenRules, ATapBecomesAnInjectedClickWhoseOwnEventsPass) {
  for (int state : {4, 2}) {
    Desk d;
    d.s.penState = state;
    EXPECT_EQ(d.Down(300, 200), 1) << state;
    const ScreenAction* hold = d.Find(ScreenAction::kStartTimer, kScreenHoldTimer);
    ASSERT_TRUE(hold);
    EXPECT_EQ(hold->interval, 300);
    EXPECT_EQ(d.Move(301, 201), 0);  // inside the still zone
    EXPECT_EQ(d.Up(301, 201), 1);
    EXPECT_EQ(d.Count(ScreenAction::kInjectPress), 1);
    EXPECT_EQ(d.Count(ScreenAction::kInjectRelease), 1);
    EXPECT_TRUE(d.Find(ScreenAction::kKillTimer, kScreenHoldTimer));
    EXPECT_TRUE(d.w.ReplayGuard());
    // The injected press and release come back through the hook and go on to the application.
    EXPECT_EQ(d.Down(301, 201), 0);
    EXPECT_EQ(d.Up(301, 201), 0);
    EXPECT_FALSE(d.w.ReplayGuard());
    EXPECT_FALSE(d.w.Pressed());
    EXPECT_FALSE(d.w.Writing());
    // The next real press is taken again.
    EXPECT_EQ(d.Down(310, 200), 1);
  }
}

TEST(ScreenRules, AHeldPressBecomesTheTemporaryMouseUntilAPauseAfterTheRelease) {
  Desk d;
  EXPECT_EQ(d.Down(300, 200), 1);
  d.Timer(kScreenHoldTimer);
  EXPECT_EQ(d.Count(ScreenAction::kBeep), 1);
  EXPECT_EQ(d.Count(ScreenAction::kInjectPress), 1);
  EXPECT_EQ(d.Count(ScreenAction::kInjectRelease), 0);
  EXPECT_TRUE(d.w.TempMouse());
  // The injected press, a drag and the user's release all pass, drawing nothing.
  EXPECT_EQ(d.Down(300, 200), 0);
  EXPECT_TRUE(d.Find(ScreenAction::kKillTimer, kScreenTempMouseEndTimer));
  EXPECT_EQ(d.Move(400, 260), 0);
  EXPECT_TRUE(d.acts.empty());
  EXPECT_EQ(d.Up(400, 260), 0);
  const ScreenAction* end = d.Find(ScreenAction::kStartTimer, kScreenTempMouseEndTimer);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->interval, 300);
  // A press before the pause is over keeps the temporary mouse.
  EXPECT_EQ(d.Down(410, 260), 0);
  EXPECT_EQ(d.Up(410, 260), 0);
  d.Timer(kScreenTempMouseEndTimer);
  EXPECT_EQ(d.Count(ScreenAction::kBeep), 1);
  EXPECT_FALSE(d.w.TempMouse());
  EXPECT_FALSE(d.w.Pressed());
  EXPECT_EQ(d.Down(500, 300), 1);
}

TEST(ScreenRules, AStrokeWithinTheWritePaceBelongsToTheSameCharacter) {
  Desk d;
  d.Stroke(200, 200);
  const ScreenAction* pace = d.Find(ScreenAction::kStartTimer, kScreenCharTimer);
  ASSERT_TRUE(pace);
  EXPECT_EQ(pace->interval, 1000);
  EXPECT_TRUE(d.w.Writing());
  // The second press stops timer 1 and is consumed as writing at once.
  EXPECT_EQ(d.Down(230, 190), 1);
  EXPECT_TRUE(d.Find(ScreenAction::kKillTimer, kScreenCharTimer));
  EXPECT_FALSE(d.Find(ScreenAction::kStartTimer, kScreenHoldTimer));
  EXPECT_EQ(d.Move(232, 220), 0);
  EXPECT_EQ(d.Count(ScreenAction::kDrawSegment), 1);
  EXPECT_EQ(d.Up(232, 220), 1);
  d.Timer(kScreenCharTimer);
  EXPECT_EQ(d.Count(ScreenAction::kRecognizeAll), 1);
  EXPECT_EQ(d.characters, 1);
  EXPECT_FALSE(d.w.Writing());
  EXPECT_TRUE(IsEmptyInkRect(d.w.InkArea()));
}

TEST(ScreenRules, APauseOfThePaceEndsTheCharacterWhenTimerOneIsLate) {
  // Timer 1 has not come (the thread was busy): the events' own times decide. Characters written
  // on the same place, 200 ms pace, pauses just short of it, at it and beyond it.
  struct Case {
    uint32_t pause;
    int characters;
  } cases[] = {{199, 1}, {200, 2}, {210, 2}, {250, 2}, {400, 2}};
  for (const Case& c : cases) {
    Desk d;
    d.s.writePace = 200;
    d.now = 0xFFFFFF00u;  // the clock wraps during the run
    d.Stroke(200, 200);
    d.now += c.pause;
    d.Down(204, 204);
    EXPECT_EQ(d.Count(ScreenAction::kRecognizeAll), c.characters - 1) << c.pause;
    if (c.characters == 2) {
      // The first character went complete, ink wiped, before this press began the next one.
      EXPECT_EQ(d.characters, 1) << c.pause;
      EXPECT_TRUE(d.Find(ScreenAction::kErase)) << c.pause;
      EXPECT_TRUE(d.Find(ScreenAction::kStartTimer, kScreenHoldTimer)) << c.pause;
    }
    for (int i = 1; i <= 4; ++i) d.Move(204 + 8 * i, 204 + 8 * i);
    d.Up(236, 236);
    d.Timer(kScreenCharTimer);
    EXPECT_EQ(d.characters, 1) << c.pause;  // the rest: one character either way
  }
}

TEST(ScreenRules, TheCharacterTimerErasesTheInkWithItsMarginsInsideTheDesktop) {
  Desk d;
  d.Stroke(4, 100);  // points 4..36 across, 100..132 down; the pen-up adds 10 around 36,132
  d.Timer(kScreenCharTimer);
  const ScreenAction* erase = d.Find(ScreenAction::kErase);
  ASSERT_TRUE(erase);
  EXPECT_EQ(erase->x0, 2);
  EXPECT_EQ(erase->y0, 98);
  EXPECT_EQ(erase->x1, 48);
  EXPECT_EQ(erase->y1, 144);
  EXPECT_EQ(d.Count(ScreenAction::kShowCursor), 1);

  d.Stroke(1000, 750, 2);  // near the bottom-right corner: clipped to the desktop
  d.Timer(kScreenCharTimer);
  erase = d.Find(ScreenAction::kErase);
  ASSERT_TRUE(erase);
  EXPECT_EQ(erase->x1, 1024);
  EXPECT_EQ(erase->y1, 768);
}

TEST(ScreenRules, TheEraseCoversTheWholeWidthOfEveryBrushSegment) {
  // A slow stroke straight down from (100, 100), released further up: its first segments are
  // brush-wide and reach past the top and the sides of the points' rectangle.
  for (int brushPen : {1, 2, 3}) {
    Desk d;
    d.s.brushPen = brushPen;
    std::vector<ScreenAction> segments;
    d.Down(100, 100);
    for (int y = 102; y <= 160; y += 2) {
      d.Move(100, y);
      for (const ScreenAction& a : d.acts)
        if (a.kind == ScreenAction::kDrawSegment) segments.push_back(a);
    }
    d.Move(100, 130);
    d.Up(100, 130);
    d.Timer(kScreenCharTimer);
    const ScreenAction* erase = d.Find(ScreenAction::kErase);
    ASSERT_TRUE(erase);
    ASSERT_FALSE(segments.empty());
    for (const ScreenAction& s : segments) {
      const int reach = (s.width + 1) / 2;
      EXPECT_GE(s.width, 3) << brushPen;
      EXPECT_LE(erase->x0, std::min(s.x0, s.x1) - reach) << brushPen << " width " << s.width;
      EXPECT_LE(erase->y0, std::min(s.y0, s.y1) - reach) << brushPen << " width " << s.width;
      EXPECT_GE(erase->x1, std::max(s.x0, s.x1) + reach) << brushPen << " width " << s.width;
      EXPECT_GE(erase->y1, std::max(s.y0, s.y1) + reach) << brushPen << " width " << s.width;
    }
  }
}

TEST(ScreenRules, TheStillZoneFollowsTheDesktopWidth) {
  const struct {
    int width, dx, dy;
    bool writes;
  } cases[] = {
      {1024, 5, 4, false},   {1024, 6, 0, true}, {1024, 0, 5, true},  {1024, -6, 0, true},
      {1024, -5, -4, false}, {640, 3, 2, false}, {640, 4, 0, true},   {640, 0, 3, true},
      {800, 4, 3, false},    {800, 5, 0, true},  {1280, 6, 5, false}, {1280, 7, 0, true},
  };
  for (const auto& c : cases) {
    Desk d;
    d.s.desktopWidth = c.width;
    d.Down(500, 400);
    EXPECT_EQ(d.Move(500 + c.dx, 400 + c.dy), 0);
    EXPECT_EQ(d.w.Writing(), c.writes) << c.width << " " << c.dx << "," << c.dy;
    EXPECT_EQ(d.Count(ScreenAction::kDrawSegment), c.writes ? 1 : 0);
    EXPECT_EQ(d.w.HoldArmed(), !c.writes);
  }
}

TEST(ScreenRules, ThePenOfEachSegment) {
  // A first move of 20 pixels with the one-colour brush is 3 wide; the next, slow one smooths.
  Desk d;
  d.s.brushPen = 1;
  d.Down(100, 100);
  d.Move(120, 100);
  const ScreenAction* seg = d.Find(ScreenAction::kDrawSegment);
  ASSERT_TRUE(seg);
  EXPECT_EQ(seg->width, 3);
  EXPECT_EQ(seg->colour, 0x0000FFu);
  EXPECT_EQ(seg->x0, 100);
  EXPECT_EQ(seg->x1, 120);
  d.Move(121, 100);  // raw 14, sqrt((196 + 9) / 2) = 10.1
  EXPECT_EQ(d.Find(ScreenAction::kDrawSegment)->width, 10);

  // The simple pen keeps its width; the changing-colour brush starts at magenta and steps.
  Desk simple;
  simple.Down(100, 100);
  simple.Move(120, 100);
  EXPECT_EQ(simple.Find(ScreenAction::kDrawSegment)->width, 2);
  Desk cycling;
  cycling.s.brushPen = 2;
  cycling.Down(100, 100);
  cycling.Move(120, 100);
  EXPECT_EQ(cycling.Find(ScreenAction::kDrawSegment)->colour, 0xFF00FFu);
  cycling.Move(140, 100);
  EXPECT_EQ(cycling.Find(ScreenAction::kDrawSegment)->colour, 0xFF00CDu);
  // Each press starts the width rule afresh.
  cycling.Up(140, 100);
  cycling.Down(160, 100);
  cycling.Move(161, 100);
  EXPECT_EQ(cycling.Find(ScreenAction::kDrawSegment)->width, 14);
}

TEST(ScreenRules, OurOwnWindowsAreLeftAloneUnlessWritingIsInProgress) {
  Desk d;
  EXPECT_EQ(d.Down(50, 50, true), 0);
  EXPECT_TRUE(d.acts.empty());
  EXPECT_EQ(d.Record(kUp, 50, 50, 0, true), 0);
  EXPECT_FALSE(d.w.Pressed());
  // Within a character, a stroke that crosses one of our windows is still writing.
  d.Stroke(200, 200);
  EXPECT_EQ(d.Down(60, 60, true), 1);
  EXPECT_EQ(d.Count(ScreenAction::kBeginStroke), 1);
}

TEST(ScreenRules, NonClientPressesAndBusyReleasesFollowThePenState) {
  // A non-client press with nothing in progress: consumed only where the pen alone writes.
  for (int state : {2, 4}) {
    Desk d;
    d.s.penState = state;
    EXPECT_EQ(d.Record(kNcDown, 10, 10, 1), state == 2 ? 1 : 0);
  }
  // A release that ends a written stroke passes in pen state 2 and is consumed in state 4.
  for (int state : {2, 4}) {
    Desk d;
    d.s.penState = state;
    d.Down(100, 100);
    d.Move(120, 120);
    EXPECT_EQ(d.Up(120, 120), state == 2 ? 0 : 1);
  }
  // A move without the left button ends the press like a release.
  Desk d;
  d.Down(100, 100);
  d.Move(120, 120);
  EXPECT_EQ(d.Record(kMove, 125, 125, 0), 0);
  EXPECT_FALSE(d.w.Pressed());
  EXPECT_TRUE(d.Find(ScreenAction::kStartTimer, kScreenCharTimer));
  // A non-client move is taken as a move with the button down.
  d.Down(200, 100);
  EXPECT_EQ(d.Record(kNcMove, 220, 120, 0), 0);
  EXPECT_EQ(d.Count(ScreenAction::kDrawSegment), 1);
}

TEST(ScreenRules, WideApartCharactersOfOneRunAreRecognisedOneByOne) {
  for (bool continueWrite : {true, false}) {
    Desk d;
    d.s.continueWrite = continueWrite;
    d.Stroke(100, 300);
    d.Stroke(100, 310);
    d.Stroke(300, 300);
    d.Stroke(500, 300);
    d.Stroke(510, 300);
    d.Timer(kScreenCharTimer);
    EXPECT_EQ(d.characters, continueWrite ? 3 : 1);
    EXPECT_EQ(d.store.characterCount, 0);
  }
}
