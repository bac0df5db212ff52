// The key strokes the program types into the application in front. Every key that goes down
// comes up again, so none is left held in the target.
#pragma once
#include <windows.h>

namespace scv {

inline void TapKey(BYTE virtualKey) {
  keybd_event(virtualKey, 0, 0, 0);
  keybd_event(virtualKey, 0, KEYEVENTF_KEYUP, 0);
}

// Ctrl+V: the target pastes what we put on the clipboard.
inline void TapPasteKeys() {
  keybd_event(VK_CONTROL, 0, 0, 0);
  TapKey('V');
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

}  // namespace scv
