// Declarations shared by the main program and its libraries: the main bar's private message, the
// marker of the program's own windows, and the text-unit helpers.
#pragma once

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

// User data of every window of ours; a foreground window without it is the target application.
#define OWN_WINDOW_MARKER 0x00D0C78EUL

// The outside speech program: each byte of text the program sends is posted to the window with
// this title as this message (wParam the byte, sign-extended); WM_DESTROY asks it to close.
enum { UM_SPEECH_ECHO = 0x0400 + 1004 };
#define SPEECH_PANEL_TITLE "Parlivo \xBF\xD8\xD6\xC6\xC3\xE6\xB0\xE5" /* Parlivo 控制面板 */
