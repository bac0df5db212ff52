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
