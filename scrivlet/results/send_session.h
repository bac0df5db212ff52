// How accepted text reaches the application in front, and what accepting a character does.
//
// Runs of characters go by the clipboard: the user's own text on it is kept and put back once
// the last run has been taken; a run is offered, not copied (the target asks for it when it
// pastes, which tells us it has taken it); a target that has not asked within 2 s never will,
// and the run is given up with a beep; the user's text goes back only while the clipboard is
// still ours; while another program holds the clipboard the next tick tries again. Keys (Enter,
// Backspace) are pressed, and nothing goes while no application of another program is in front.
//
// The session keeps the rules; the window around it lends it a clock, the clipboard and the
// rest of the desktop through the ports below, and ticks it while Running().
#pragma once
#include <cstdint>
#include <string>

#include "send_queue.h"

namespace scv {

// Milliseconds, wrapping around as the system's tick count does.
class SendClock {
 public:
  virtual ~SendClock() = default;
  virtual uint32_t Now() = 0;
};

class SendClipboard {
 public:
  virtual ~SendClipboard() = default;
  // False while another program holds it open.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Whether what is on it is still ours (nobody has put anything there since).
  virtual bool Owned() = 0;
  // While open: the text on it, when there is any.
  virtual bool ReadText(std::wstring& text) = 0;
  // While open: emptied, and both text forms promised for when a program asks; false when it
  // could not be emptied.
  virtual bool Offer() = 0;
  // While open: emptied, and `text` put on it (nothing when null).
  virtual void Put(const std::wstring* text) = 0;
  // While open (by the program that asked, or by us): the run in both text forms.
  virtual void Render(const std::string& run) = 0;
};

// The desktop around the session.
class SendShell {
 public:
  virtual ~SendShell() = default;
  // Notes the window with the focus as the target when an application of another program is
  // in front; false when there is no target (none noted yet, or the one noted has gone).
  virtual bool FindTarget() = 0;
  // Whether an application of another program is in front to take keys and pastes.
  virtual bool TargetInFront() = 0;
  // Brings the target's application back to the front, where it still is one.
  virtual void BringTargetBack() = 0;
  virtual void PressKey(unsigned char virtualKey) = 0;
  virtual void PressPaste() = 0;
  // What really reached the target, for the speech program.
  virtual void Echo(const std::string& bytes) = 0;
  virtual void Beep() = 0;
  // The word popup for the last character once it has gone out.
  virtual void OfferWords(const std::string& unit) = 0;
};

// Where an accepted character came from.
enum class AcceptFrom {
  kRecognised,   // the writing box's best answer
  kTyped,        // typed or picked from the association or symbol bar
  kReplacement,  // the second answer that replaces the character just sent
};

// What the window does after a character was accepted, in this order.
struct Accepted {
  bool sent = false;  // queued for the target (the send timer runs)
  bool showCandidates = false;
  std::string candidates;  // the candidate bar's text, when shown
  bool passContext = false;
  std::string context;  // the unit the recognition kernel is told was sent last
  bool learn = false;   // the dictionary learns that `second` follows `first`
  unsigned first = 0, second = 0;
  bool associate = false;  // the association bar lists what follows `code`
  unsigned code = 0;
  bool disableAgain = false;  // nothing is there to recognise again
};

class SendSession {
 public:
  enum : uint32_t { kTakeTimeout = 2000 };  // how long an offered run or a missing target waits
  enum { kCandidatesShown = 20 };           // bytes of a candidate set the bar is given

  SendSession(SendClock& clock, SendClipboard& clipboard, SendShell& shell)
      : m_clock(clock), m_clipboard(clipboard), m_shell(shell) {}

  // Queues units for sending; false (with a beep) when there is no target or no room for them.
  bool Send(const std::string& text);
  // A character set (its first unit goes out). `followAssociations` is "利用联想调整结果状态".
  Accepted Accept(const char* set, AcceptFrom from, bool followAssociations);
  // A candidate picked in place of the character just sent.
  Accepted Pick(unsigned unit);

  // One tick of the send timer.
  void Tick();
  // The target asks for the run offered.
  void RenderRequested();
  // We are going: a run offered and not yet taken stays on the clipboard as text.
  void Leaving();

  bool Sending() const { return !m_queue.Empty(); }
  // Whether the send timer is to keep ticking.
  bool Running() const { return m_running; }

 private:
  bool Paste(const std::string& run);
  bool TargetInFront();
  void Render(bool taken);
  bool RunAwaitingTarget();
  void RestoreUserClipboard();

  SendClock& m_clock;
  SendClipboard& m_clipboard;
  SendShell& m_shell;
  SendQueue m_queue;
  bool m_running = false;
  bool m_busy = false;
  // The user's clipboard text while our runs pass through the clipboard.
  bool m_holdingUserText = false;
  bool m_userHadText = false;
  std::wstring m_userText;
  std::string m_pendingRun;  // offered on the clipboard, not yet taken by the target
  uint32_t m_offeredAt = 0;
  uint32_t m_noTargetSince = 0;  // since when no application has been in front (0: it is)
  std::string m_wordsFor;        // the last character accepted, for the word popup
  unsigned m_previousCode = 0;   // the last character that went out, for learning pairs
};

}  // namespace scv
