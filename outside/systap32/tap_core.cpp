#include "tap_core.h"

namespace systap {

uint32_t KeyTracker::Word(const KeyEvent& e) {
  const bool wasDown = IsDown(e.vk);
  uint32_t word = 1u;  // repeat count: the hook sees each repetition as its own event
  word |= (e.scan & 0xFFu) << 16;
  if (e.extended) word |= 1u << 24;
  // A release always follows a down state, as the platform reports it in WM_KEYUP.
  if (wasDown || e.release) word |= 1u << 30;
  if (e.release) word |= 1u << 31;
  if (e.vk < 256) m_down[e.vk] = !e.release;
  // Not every system flags Alt in the hook data; the keys seen so far tell it as well. The Alt
  // key's own press counts as "Alt down", its release does not.
  if (e.altDown || IsDown(kVkMenu) || IsDown(kVkLMenu) || IsDown(kVkRMenu)) word |= 1u << 29;
  return word;
}

uint32_t RecordKeyCode(uint32_t hookVk) {
  if (hookVk >= 0xA0 && hookVk <= 0xA5) return 0x10 + (hookVk - 0xA0) / 2;
  return hookVk;
}

MouseRecordInfo MouseTracker::Record(MouseAction action, bool overClient, uint32_t modifiers) {
  MouseRecordInfo info{false, 0, 0};
  switch (action) {
    case MouseAction::LeftDown:
      m_buttons |= kStateLButton;
      break;
    case MouseAction::LeftUp:
      m_buttons &= ~kStateLButton;
      break;
    case MouseAction::RightDown:
      m_buttons |= kStateRButton;
      break;
    case MouseAction::RightUp:
      m_buttons &= ~kStateRButton;
      break;
    case MouseAction::MiddleDown:
      m_buttons |= kStateMButton;
      break;
    case MouseAction::MiddleUp:
      m_buttons &= ~kStateMButton;
      break;
    case MouseAction::Move:
    case MouseAction::Other:
      break;
  }
  info.keyState = m_buttons | (modifiers & (kStateShift | kStateControl));
  switch (action) {
    case MouseAction::Move:
      info.message = overClient ? kHookMouseMove : kHookNcMouseMove;
      break;
    case MouseAction::LeftDown:
      info.message = overClient ? kHookLButtonDown : kHookNcLButtonDown;
      break;
    case MouseAction::LeftUp:
      info.message = overClient ? kHookLButtonUp : kHookNcLButtonUp;
      break;
    default:
      return info;
  }
  info.send = true;
  return info;
}

}  // namespace systap
