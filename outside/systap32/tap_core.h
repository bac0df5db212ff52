// How SysTap32 turns low-level hook events into the records the main program reads: the key-event
// word of a key record and the message and key state of a mouse record. Kept free of <windows.h>
// so the rules can be checked natively; the DLL feeds it from its hook procedures.
#pragma once
#include <bitset>
#include <cstdint>

#include "hook_messages.h"

namespace systap {

// Records carry the platform's mouse message numbers (hook_messages.h).
using scv::kHookLButtonDown;
using scv::kHookLButtonUp;
using scv::kHookMouseMove;
using scv::kHookNcLButtonDown;
using scv::kHookNcLButtonUp;
using scv::kHookNcMouseMove;

// Key-state bits of a mouse record, as in the wParam of a client mouse message.
enum : uint32_t {
  kStateLButton = 0x01,
  kStateRButton = 0x02,
  kStateShift = 0x04,
  kStateControl = 0x08,
  kStateMButton = 0x10,
};

// Alt keys: the generic code and the left and right ones a low-level hook reports.
enum : uint32_t { kVkMenu = 0x12, kVkLMenu = 0xA4, kVkRMenu = 0xA5 };

// The code a key record carries: the low-level hook names Shift, Ctrl and Alt by their left or
// right key (0xA0..0xA5), the focused window and the hot-key table by the generic code.
uint32_t RecordKeyCode(uint32_t hookVk);

// One event from the keyboard hook.
struct KeyEvent {
  uint32_t vk;    // virtual-key code; codes above 255 are not keys and give no record
  uint32_t scan;  // hardware scan code (only the low 8 bits fit the word)
  bool extended;  // extended key (right-hand Ctrl/Alt, arrows, ...)
  bool altDown;   // Alt is held
  bool release;   // key up
};

// Remembers which keys are down, because bit 30 ("was down before") is not in the hook data.
class KeyTracker {
 public:
  // Builds the word the way a WM_KEYDOWN/WM_KEYUP lParam carries it: repeat count 1 (bits
  // 0..15), scan code (16..23), extended (24), Alt (29), previous state (30), release (31).
  // Also records the key's new state, so call it exactly once per event.
  uint32_t Word(const KeyEvent& e);
  bool IsDown(uint32_t vk) const { return vk < 256 && m_down[vk]; }

 private:
  std::bitset<256> m_down;
};

// One event from the mouse hook, reduced to what records need.
enum class MouseAction { Move, LeftDown, LeftUp, RightDown, RightUp, MiddleDown, MiddleUp, Other };

struct MouseRecordInfo {
  bool send;          // false: the event produces no record and passes untouched
  uint32_t message;   // one of the six record messages
  uint32_t keyState;  // kState* bits after the event, as the window would see them
};

// Tracks the mouse buttons across events; the hook data tells only what changed.
class MouseTracker {
 public:
  explicit MouseTracker(uint32_t buttons = 0) : m_buttons(buttons) {}
  // `overClient` is false when the point lies in a window's non-client area (frame, caption,
  // control border); `modifiers` carries kStateShift/kStateControl as read by the caller.
  // Only moves and left-button changes make records; the other buttons and the wheel update the
  // state and pass.
  MouseRecordInfo Record(MouseAction action, bool overClient, uint32_t modifiers);
  uint32_t Buttons() const { return m_buttons; }

 private:
  uint32_t m_buttons = 0;
};

}  // namespace systap
