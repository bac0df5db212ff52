#include "screen/screen_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace scv {

namespace {

enum { kPenStateMouse = 1, kPenStatePen = 2 };
// The ink is wider than the points; a released stroke's end keeps this much around it.
const int kReleaseMargin = 10;

ScreenAction Act(ScreenAction::Kind kind) {
  ScreenAction a;
  a.kind = kind;
  return a;
}
ScreenAction Timer(ScreenAction::Kind kind, int timer, int interval = 0) {
  ScreenAction a = Act(kind);
  a.timer = timer;
  a.interval = interval;
  return a;
}
ScreenAction AtPoint(ScreenAction::Kind kind, int x, int y) {
  ScreenAction a = Act(kind);
  a.x0 = x;
  a.y0 = y;
  return a;
}

}  // namespace

bool ApplyToInkStore(const ScreenAction& a, CInkStore& store) {
  switch (a.kind) {
    case ScreenAction::kBeginStroke:
      store.BeginStroke();
      return true;
    case ScreenAction::kAddPoint:
      store.AddPoint(a.x0, a.y0);
      return true;
    case ScreenAction::kEndStroke:
      store.EndStroke(true, a.timer != 0);
      return true;
    default:
      return false;
  }
}

StillZone StillZoneFor(int desktopWidth) {
  switch (desktopWidth) {
    case 640:
      return {4, 3};
    case 800:
      return {5, 4};
    case 1024:
      return {6, 5};
    default:
      return {7, 6};
  }
}

int ScreenWriting::OnRecord(const ScreenSettings& s, const ScreenEvent& e, ScreenActions& out) {
  if (s.penState == kPenStateMouse) return 0;
  m_eventTime = e.time;
  if (m_tempMouse) {
    if (e.message == kHookLButtonDown)
      out.push_back(Timer(ScreenAction::kKillTimer, kScreenTempMouseEndTimer));
    if (e.message == kHookLButtonUp)
      out.push_back(Timer(ScreenAction::kStartTimer, kScreenTempMouseEndTimer, s.tempMouse));
    return 0;
  }
  if (!m_writing && e.overOwnWindow) return 0;
  switch (e.message) {
    case kHookNcMouseMove:
      Move(s, e.x, e.y, true, out);
      return 0;
    case kHookMouseMove:
      Move(s, e.x, e.y, (e.flags & 1) != 0, out);
      Move(s, e.x, e.y, true, out);
      return 0;
    case kHookLButtonDown: {
      const Step step = Press(s, e.x, e.y, out);
      if (step != Step::kBusy) return step == Step::kTake ? 1 : 0;
      return BusyPressAnswer(s);
    }
    case kHookNcLButtonDown:
      return BusyPressAnswer(s);
    case kHookLButtonUp:
    case kHookNcLButtonUp: {
      const Step step = Release(s, out);
      if (step != Step::kBusy) return step == Step::kTake ? 1 : 0;
      if (s.penState == kPenStatePen) return 0;
      return m_writing || m_holdArmed ? 1 : 0;
    }
    default:
      return 0;
  }
}

int ScreenWriting::BusyPressAnswer(const ScreenSettings& s) const {
  if (m_writing || m_holdArmed) return 1;
  return s.penState == kPenStatePen ? 1 : 0;
}

ScreenWriting::Step ScreenWriting::Press(const ScreenSettings& s, int x, int y,
                                         ScreenActions& out) {
  m_brushWidth = 0;
  if (m_replayGuard) return Step::kPass;
  if (m_pressed) return Step::kBusy;
  // The pen rested for the pace, though timer 1 has not come yet: the character is complete.
  if (m_writing && PauseEndsCharacter(m_releaseTime, m_eventTime, s.writePace))
    OnTimer(s, kScreenCharTimer, out);
  m_pressed = true;
  m_lastX = x;
  m_lastY = y;
  out.push_back(Timer(ScreenAction::kKillTimer, kScreenCharTimer));
  out.push_back(Act(ScreenAction::kBeginStroke));
  // A press within the write pace continues the character on the screen.
  if (m_writing) return Step::kBusy;
  m_holdArmed = true;
  out.push_back(Timer(ScreenAction::kStartTimer, kScreenHoldTimer, s.tempMouse));
  return Step::kTake;
}

ScreenWriting::Step ScreenWriting::Release(const ScreenSettings& s, ScreenActions& out) {
  m_brushWidth = 0;
  if (m_replayGuard) {
    m_replayGuard = false;
    return Step::kPass;
  }
  Step step = Step::kBusy;
  if (m_pressed) {
    m_pressed = false;
    if (m_writing) {
      out.push_back(AtPoint(ScreenAction::kAddPoint, m_lastX, m_lastY));
      ScreenAction end = Act(ScreenAction::kEndStroke);
      end.timer = s.continueWrite ? 1 : 0;
      out.push_back(end);
      WidenInkRect(m_inkRect, {m_lastX - kReleaseMargin, m_lastY - kReleaseMargin,
                               m_lastX + kReleaseMargin, m_lastY + kReleaseMargin});
      out.push_back(Timer(ScreenAction::kStartTimer, kScreenCharTimer, s.writePace));
      m_releaseTime = m_eventTime;
    } else {
      // Never became writing: the tap goes to the application below as a click, whose two
      // events the hook reports back and the guard lets pass.
      out.push_back(Timer(ScreenAction::kKillTimer, kScreenHoldTimer));
      m_holdArmed = false;
      out.push_back(Act(ScreenAction::kInjectPress));
      out.push_back(Act(ScreenAction::kInjectRelease));
      m_replayGuard = true;
      step = Step::kTake;
    }
  }
  out.push_back(Act(ScreenAction::kShowBoard));
  return step;
}

void ScreenWriting::Move(const ScreenSettings& s, int x, int y, bool leftDown, ScreenActions& out) {
  if (!leftDown) {
    if (m_pressed) Release(s, out);
    return;
  }
  if (!m_pressed) return;
  if (x == m_lastX && y == m_lastY) return;
  if (m_holdArmed) {
    const StillZone zone = StillZoneFor(s.desktopWidth);
    if (std::abs(x - m_lastX) < zone.dx && std::abs(y - m_lastY) < zone.dy) return;
    out.push_back(Timer(ScreenAction::kKillTimer, kScreenHoldTimer));
    m_holdArmed = false;
  }
  m_writing = true;
  out.push_back(AtPoint(ScreenAction::kAddPoint, m_lastX, m_lastY));
  WidenInkRect(m_inkRect, m_lastX, m_lastY);

  const double d = std::hypot(static_cast<double>(x - m_lastX), static_cast<double>(y - m_lastY));
  const InkPen pen =
      InkPenFor(s.brushPen, s.penWidth, s.penColor, kInkWidthScreen, d, m_brushWidth, m_colours);
  ScreenAction draw = AtPoint(ScreenAction::kDrawSegment, m_lastX, m_lastY);
  draw.x1 = x;
  draw.y1 = y;
  draw.width = pen.width;
  draw.colour = pen.colour;
  out.push_back(draw);
  m_widestPen = std::max(m_widestPen, pen.width);
  m_lastX = x;
  m_lastY = y;
}

void ScreenWriting::OnTimer(const ScreenSettings& s, int timer, ScreenActions& out) {
  switch (timer) {
    case kScreenCharTimer: {
      if (!IsEmptyInkRect(m_inkRect)) {
        ScreenAction erase = Act(ScreenAction::kErase);
        const Rect area =
            ErasedInkArea(m_inkRect, m_widestPen, s.penWidth, s.desktopWidth, s.desktopHeight);
        erase.x0 = area.left;
        erase.y0 = area.top;
        erase.x1 = area.right;
        erase.y1 = area.bottom;
        out.push_back(erase);
      }
      m_inkRect = kEmptyInkRect;
      m_widestPen = 0;
      out.push_back(Timer(ScreenAction::kKillTimer, kScreenCharTimer));
      m_writing = false;
      out.push_back(Act(ScreenAction::kRecognizeAll));
      out.push_back(Act(ScreenAction::kShowCursor));
      break;
    }
    case kScreenTempMouseEndTimer:
      out.push_back(Timer(ScreenAction::kKillTimer, kScreenTempMouseEndTimer));
      out.push_back(Act(ScreenAction::kBeep));
      m_tempMouse = false;
      m_pressed = false;
      break;
    case kScreenHoldTimer:
      out.push_back(Timer(ScreenAction::kKillTimer, kScreenHoldTimer));
      out.push_back(Act(ScreenAction::kBeep));
      m_tempMouse = true;
      m_holdArmed = false;
      // The user's own release then passes and completes the click or drag below.
      out.push_back(Act(ScreenAction::kInjectPress));
      break;
  }
}

}  // namespace scv
