// Declarations shared by the main program, its libraries and the outside speech program: the main
// bar's private message and its notification codes, the library characters' text in lParam, the
// marker of the program's own windows, and the speech panel's echo message and title.
#pragma once
#include <stdint.h>

// The main bar's private message; wParam says what happened (see UmNotifyCode).
enum { UM_NOTIFY = 0x0400 + 50 };
enum UmNotifyCode {
  UMN_WRITE_WINDOW_CLOSED = 0,
  UMN_SIGNATURE_CLOSED = 1,
  UMN_FLYBAR_REFRESH = 2,
  UMN_SCREEN_CHAR = 3,
  UMN_BOX_CHAR = 4,
  UMN_TRAY = 5,
  UMN_LIBRARY_CHAR = 100,
};

// UM_NOTIFY 100 carries its 3-byte text in lParam itself, first byte in bits 0..7, second in
// bits 8..15, the rest 0: no pointer crosses, so a message from another program can never make the
// program read its own memory. A text is well formed when it is a GBK double-byte character, a
// printable byte and a blank, or one of the soft keyboard's key units (Backspace, Tab, Enter,
// Esc, Del: the virtual-key code and its scan code).
inline intptr_t LibraryCharParam(const char* text) {
  return static_cast<intptr_t>(static_cast<unsigned char>(text[0]) |
                               static_cast<unsigned char>(text[1]) << 8);
}
// The text of a UM_NOTIFY 100 (two bytes and a zero in `text`); false, and `text` empty, when
// `param` holds no well-formed one.
inline bool LibraryCharText(intptr_t param, char (&text)[3]) {
  text[0] = text[1] = text[2] = 0;
  if (static_cast<uintptr_t>(param) > 0xFFFFu) return false;
  const unsigned a = static_cast<unsigned>(param) & 0xFFu, b = static_cast<unsigned>(param) >> 8;
  const bool wide = a >= 0x81 && a <= 0xFE && b >= 0x40 && b <= 0xFE && b != 0x7F;
  const bool single = a >= 0x20 && a <= 0x7E && b == 0x20;
  const bool key = (a == 0x08 && b == 0x0E) || (a == 0x09 && b == 0x0F) ||
                   (a == 0x0D && b == 0x1C) || (a == 0x1B && b == 0x01) || (a == 0x2E && b == 0x53);
  if (!wide && !single && !key) return false;
  text[0] = static_cast<char>(a);
  text[1] = static_cast<char>(b);
  return true;
}

// User data of every window of ours; a foreground window without it is the target application.
#define OWN_WINDOW_MARKER 0x00D0C78EUL

// The outside speech program: each byte of text the program sends is posted to the window with
// this title as this message (wParam the byte, sign-extended); WM_DESTROY asks it to close.
enum { UM_SPEECH_ECHO = 0x0400 + 1004 };
#define SPEECH_PANEL_TITLE "Parlivo \xBF\xD8\xD6\xC6\xC3\xE6\xB0\xE5" /* Parlivo 控制面板 */
