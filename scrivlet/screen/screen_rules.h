// Screen writing's decisions: for each mouse record the hook library reports and each expiry of
// the main bar's timers 1-3, whether the event is writing (consumed, ink drawn) or ordinary mouse
// use (passed on), and what the window has to do for it. The main bar's CScreenWriter carries the
// actions out; nothing here touches a window, a timer or the screen.
#pragma once
#include <cstdint>
#include <vector>

#include "hook_messages.h"
#include "writing/ink_rules.h"
#include "writing/ink_store.h"

namespace scv {

// The settings screen writing reads, taken afresh for every event (the user may change them).
struct ScreenSettings {
  int penState;  // 1 mouse only, 2 pen, 4 both
  int brushPen;
  int penWidth;
  uint32_t penColor;
  int writePace;  // ms, timer 1
  int tempMouse;  // ms, timers 2 and 3
  int desktopWidth, desktopHeight;
  bool continueWrite;
};

// One mouse record, with what the shell found under its point.
struct ScreenEvent {
  uint32_t message;  // the platform's mouse message number
  int x, y;          // screen coordinates
  uint32_t flags;    // key state; bit 0 the left button
  bool overOwnWindow;
  uint32_t time = 0;  // when it happened, ms (wrapping); decides the write pace (timer 1 may lag)
};

enum ScreenTimer { kScreenCharTimer = 1, kScreenTempMouseEndTimer = 2, kScreenHoldTimer = 3 };

struct ScreenAction {
  enum Kind {
    kDrawSegment,  // (x0, y0)-(x1, y1), width, colour
    kStartTimer,   // timer, interval
    kKillTimer,    // timer
    kInjectPress,  // left press at the cursor, reported back by the hook library
    kInjectRelease,
    kBeep,
    kErase,  // repaint the rectangle (x0, y0)-(x1, y1) of the screen
    kRecognizeAll,
    kShowCursor,
    kShowBoard,
    kBeginStroke,
    kAddPoint,   // (x0, y0)
    kEndStroke,  // segmenting; `timer` carries ContinueWrite
  };
  Kind kind;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width = 0;
  uint32_t colour = 0;
  int timer = 0, interval = 0;
};
typedef std::vector<ScreenAction> ScreenActions;

// Carries out the ink store's share of `a` (BeginStroke, AddPoint, EndStroke); true when `a` was
// one of those.
bool ApplyToInkStore(const ScreenAction& a, CInkStore& store);

// The still zone of a press on a desktop this wide: a move leaves it once it reaches `dx`
// horizontally or `dy` vertically.
struct StillZone {
  int dx, dy;
};
StillZone StillZoneFor(int desktopWidth);

class ScreenWriting {
 public:
  // The answer to the record: 1 consumes the event, 0 lets it pass.
  int OnRecord(const ScreenSettings& s, const ScreenEvent& e, ScreenActions& out);
  void OnTimer(const ScreenSettings& s, int timer, ScreenActions& out);

  bool Writing() const { return m_writing; }
  bool Pressed() const { return m_pressed; }
  bool HoldArmed() const { return m_holdArmed; }
  bool TempMouse() const { return m_tempMouse; }
  bool ReplayGuard() const { return m_replayGuard; }
  const Rect& InkArea() const { return m_inkRect; }

 private:
  enum class Step { kPass, kTake, kBusy };
  Step Press(const ScreenSettings& s, int x, int y, ScreenActions& out);
  Step Release(const ScreenSettings& s, ScreenActions& out);
  void Move(const ScreenSettings& s, int x, int y, bool leftDown, ScreenActions& out);
  int BusyPressAnswer(const ScreenSettings& s) const;

  bool m_pressed = false;
  bool m_writing = false;
  bool m_holdArmed = false;
  bool m_tempMouse = false;
  bool m_replayGuard = false;
  int m_lastX = 0, m_lastY = 0;
  Rect m_inkRect = kEmptyInkRect;
  int m_brushWidth = 0;
  int m_widestPen = 0;  // of the character's segments on the screen
  InkColourCycle m_colours;
  // The event being handled, and the release that started timer 1.
  uint32_t m_eventTime = 0;
  uint32_t m_releaseTime = 0;
};

}  // namespace scv
