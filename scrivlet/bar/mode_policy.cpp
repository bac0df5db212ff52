#include "mode_policy.h"

namespace scv {

void ModePolicy::OpenWriting(ModeActions& out) const {
  // The writing window takes the pen: screen writing's hooks go off.
  out.push_back({ModeAction::kAllHooks, 0});
  out.push_back({ModeAction::kOpenWriting});
}

void ModePolicy::RestoreFromTray(ModeActions& out) {
  m_inTray = false;
  out.push_back({ModeAction::kRemoveTrayIcon});
  out.push_back({ModeAction::kAllHooks, m_hooksBeforeTray});
  out.push_back({ModeAction::kShowBar});
  out.push_back({ModeAction::kShowBoard});
  // The click went to the tray, which took the foreground: the user goes on writing into the
  // application he wrote into before.
  out.push_back({ModeAction::kRefocusTarget});
}

ModeActions ModePolicy::Handle(const ModeEvent& event) {
  ModeActions out;
  switch (event.kind) {
    case ModeEvent::kCreated:
      // The hot keys work in every way of writing, not only while screen writing hooks the mouse.
      out.push_back({ModeAction::kKeyHooks, 1});
      break;
    case ModeEvent::kLeaving:
      out.push_back({ModeAction::kKeyHooks, 0});
      if (m_inTray) out.push_back({ModeAction::kRemoveTrayIcon});
      if (m_signing) {
        // Its closing must not switch the hooks back on.
        m_hooksBeforeSignature = false;
        out.push_back({ModeAction::kCloseSignature});
      }
      break;
    case ModeEvent::kSplashEnded:
      m_fixedWriting = event.fact;
      if (m_fixedWriting)
        out.push_back({ModeAction::kShowWriting});
      else
        out.push_back({ModeAction::kAllHooks, 1});
      break;
    case ModeEvent::kWritingWaySet:
      m_fixedWriting = event.fact;
      if (m_fixedWriting) {
        OpenWriting(out);
        if (m_signing) m_hooksBeforeSignature = false;  // the writing window keeps them off
      } else {
        out.push_back({ModeAction::kHideWriting});
        if (m_signing)
          m_hooksBeforeSignature = true;  // on when the signature window closes
        else
          out.push_back({ModeAction::kAllHooks, 1});
      }
      break;
    case ModeEvent::kOpenWriting:
      OpenWriting(out);
      break;
    case ModeEvent::kWritingClosed:
      out.push_back({ModeAction::kDropWriting});
      // Screen writing takes over, unless the learning dialog has the pen for now.
      if (!m_learning) out.push_back({ModeAction::kAllHooks, 1});
      break;
    case ModeEvent::kLearnOpening:
      // Screen writing would take the strokes written in the dialog.
      if (!event.fact) out.push_back({ModeAction::kAllHooks, 0});
      m_learning = true;
      break;
    case ModeEvent::kLearnClosed:
      m_learning = false;
      if (!event.fact) out.push_back({ModeAction::kAllHooks, 1});
      break;
    case ModeEvent::kSignatureWanted:
      if (m_signing) break;  // one signature window at a time
      m_signing = true;
      m_hooksBeforeSignature = event.fact;
      out.push_back({ModeAction::kAllHooks, 0});
      out.push_back({ModeAction::kOpenSignature});
      break;
    case ModeEvent::kSignatureOpened:
      if (!m_signing) break;
      if (event.fact) {
        // The signature window has the records now.
        out.push_back({ModeAction::kAllHooks, 1});
      } else {
        m_signing = false;
        out.push_back({ModeAction::kAllHooks, m_hooksBeforeSignature});
      }
      break;
    case ModeEvent::kSignatureClosing:
      // No records until the bar has seen it gone.
      if (m_signing) out.push_back({ModeAction::kAllHooks, 0});
      break;
    case ModeEvent::kSignatureClosed:
      if (!m_signing) break;
      m_signing = false;
      out.push_back({ModeAction::kAllHooks, m_hooksBeforeSignature});
      out.push_back({ModeAction::kShowBoard});
      if (event.fact) out.push_back({ModeAction::kRedockWriting});
      break;
    case ModeEvent::kMinimise:
      out.push_back({ModeAction::kRememberTarget});
      out.push_back({ModeAction::kHideWordPopup});
      m_hooksBeforeTray = event.fact;
      out.push_back({ModeAction::kAllHooks, 0});
      out.push_back({ModeAction::kAddTrayIcon, 1});
      break;
    case ModeEvent::kTrayIconAdded:
      m_inTray = event.fact;
      // No tray to come back from: an ordinary minimised window, restored as such.
      out.push_back({m_inTray ? ModeAction::kHideBar : ModeAction::kMinimiseBar});
      break;
    case ModeEvent::kTrayRestore:
      if (m_inTray) RestoreFromTray(out);
      break;
    case ModeEvent::kTaskbarCreated:
      if (m_inTray) out.push_back({ModeAction::kAddTrayIcon, 0});
      break;
    case ModeEvent::kSysRestore:
      if (m_inTray) {
        RestoreFromTray(out);
        break;
      }
      out.push_back({ModeAction::kAllHooks, m_hooksBeforeTray});
      out.push_back({ModeAction::kShowBoard});
      out.push_back({ModeAction::kShowWriting});
      break;
    case ModeEvent::kExitCommand:
      // The deliberate way out: nothing hooked on the way, and the bar is where it was next time.
      out.push_back({ModeAction::kAllHooks, 0});
      out.push_back({ModeAction::kSaveBarPosition});
      out.push_back({ModeAction::kQuit, 0});
      break;
    case ModeEvent::kExitCode1:
      // Asked for by whoever wants the program gone with code 1: nothing of the session is kept.
      out.push_back({ModeAction::kQuit, 1});
      break;
    case ModeEvent::kSysClose:
    case ModeEvent::kQuitButton:
      // Quick ways out: the bar's place of this session is not kept.
      out.push_back({ModeAction::kQuit, 0});
      break;
    case ModeEvent::kCloseRequest:
      // The system closing the window (the session ending, a task manager): the place is kept;
      // the exit step destroys the window in its order.
      out.push_back({ModeAction::kSaveBarPosition});
      out.push_back({ModeAction::kQuit, 0});
      break;
  }
  return out;
}

}  // namespace scv
