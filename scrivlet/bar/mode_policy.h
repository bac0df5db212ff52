// The main bar's modes as one state machine: which hooks are on, who had them before the tray or
// the signature window took them, whether the bar is in the tray, the learning dialog and the
// writing window, the way of writing and the ways out. Events go in, the actions the bar carries
// out come back; nothing here touches a window.
#pragma once

#include <vector>

namespace scv {

struct ModeEvent {
  enum Kind {
    kCreated,           // the bar's window exists
    kLeaving,           // the bar is being destroyed
    kSplashEnded,       // fact: the fixed writing window is the way of writing chosen
    kWritingWaySet,     // the system page changed the way; fact as for kSplashEnded
    kOpenWriting,       // the menu's writing window command
    kWritingClosed,     // the writing window has really gone
    kLearnOpening,      // fact: the writing window is shown
    kLearnClosed,       // fact: the writing window is shown
    kSignatureWanted,   // fact: the full hook set is on now
    kSignatureOpened,   // fact: the signature window could be made
    kSignatureClosing,  // the signature window is in its destruction
    kSignatureClosed,   // it has really gone; fact: a writing window exists
    kMinimise,          // to the tray; fact: the full hook set is on now
    kTrayIconAdded,     // fact: the shell took the icon
    kTrayRestore,       // the icon clicked, or the bar restored while in the tray
    kTaskbarCreated,    // the shell started again with an empty tray
    kSysRestore,        // the system's restore, the bar not in the tray
    // The ways out. They differ on purpose in what they save and switch off.
    kExitCommand,   // the exit command (menus, the F7 hot key): hooks off, place saved
    kExitCode1,     // leave with code 1, nothing saved
    kSysClose,      // the system menu's close: nothing saved
    kCloseRequest,  // WM_CLOSE: the place saved, the hooks left alone
    kQuitButton,    // the bar's quit button: nothing saved
  };
  Kind kind;
  bool fact = false;
};

struct ModeAction {
  enum Kind {
    kKeyHooks,        // value: on (the hot-key set the bar keeps on)
    kAllHooks,        // value: on (the full set: screen writing, the signature)
    kShowWriting,     // show the writing window there is, without activating it
    kOpenWriting,     // show the writing window, or make one if there is none
    kHideWriting,     // hide the writing window there is
    kDropWriting,     // delete the object of the writing window that has gone
    kOpenSignature,   // make the signature window; kSignatureOpened reports back
    kCloseSignature,  // destroy the signature window
    kRedockWriting,   // the board places itself beside the writing window again
    kShowBoard,       // show the board without activating it
    kHideWordPopup,   // the association word popup
    kRememberTarget,  // the application written into before the tray
    kRefocusTarget,   // give it the foreground back
    kAddTrayIcon,     // value 1: kTrayIconAdded reports back; 0: the answer is not wanted
    kRemoveTrayIcon,
    kHideBar,
    kMinimiseBar,  // an ordinary minimised window, with no tray to come back from
    kShowBar,      // without activating it
    kSaveBarPosition,
    kQuit,  // value: the exit code
  };
  Kind kind;
  int value = 0;
  bool operator==(const ModeAction& o) const { return kind == o.kind && value == o.value; }
};

using ModeActions = std::vector<ModeAction>;

class ModePolicy {
 public:
  ModeActions Handle(const ModeEvent& event);

  bool FixedWritingChosen() const { return m_fixedWriting; }
  bool InTray() const { return m_inTray; }
  bool Signing() const { return m_signing; }
  bool Learning() const { return m_learning; }

 private:
  void OpenWriting(ModeActions& out) const;
  void RestoreFromTray(ModeActions& out);

  bool m_fixedWriting = false;
  bool m_inTray = false;
  bool m_signing = false;
  bool m_learning = false;
  // Each of the two that take the full hook set keeps its own state from before: the signature
  // window gives back what was on before it opened, the tray what was on when it was entered.
  bool m_hooksBeforeSignature = false;
  bool m_hooksBeforeTray = false;
};

}  // namespace scv
