#include "send_session.h"

#include "board_rules.h"

namespace scv {

namespace {

// Backspace as a key unit: the character just sent goes.
const char kBackspaceUnit[] = "\x08\x0E";

// A key unit (Enter, Backspace) is no character to offer candidates or words for.
bool IsKeyUnit(const std::string& unit) {
  return !unit.empty() && static_cast<unsigned char>(unit[0]) < 0x80 && unit[1] != ' ';
}

}  // namespace

bool SendSession::Send(const std::string& text) {
  // A text the queue has no room for is refused, not dropped unheard; what is queued keeps
  // going out to the target all the same.
  const bool queued = m_queue.Append(text.c_str());
  const bool target = m_shell.FindTarget();
  if (target) m_running = true;
  if (!queued || !target) {
    m_shell.Beep();
    return false;
  }
  return true;
}

Accepted SendSession::Accept(const char* set, AcceptFrom from, bool followAssociations) {
  Accepted a;
  // A typed unit is learned as written whether or not it can go out; with the results
  // following the associations, only what went out is learned, as the pair it ends.
  if (from == AcceptFrom::kTyped) {
    if (!set[0] || !set[1]) return a;
    if (!followAssociations) {
      a.learn = true;
      a.second = m_previousCode = UnitCode(set);
    }
  }
  const std::string unit(set, set[0] ? 2 : 0);
  a.sent = Send(unit);
  a.disableAgain = from != AcceptFrom::kReplacement;
  if (!a.sent) return a;
  a.showCandidates = true;
  if (!IsKeyUnit(unit)) a.candidates = std::string(set).substr(0, kCandidatesShown);
  if (unit.empty()) return a;
  a.passContext = true;
  a.context = unit;
  const unsigned code = UnitCode(set);
  if (followAssociations && from != AcceptFrom::kReplacement) {
    a.learn = true;
    a.first = m_previousCode;
    a.second = m_previousCode = code;
  }
  a.associate = true;
  a.code = code;
  if (!IsKeyUnit(unit)) m_wordsFor = unit;
  return a;
}

Accepted SendSession::Pick(unsigned unit) {
  Accepted a;
  a.associate = true;
  a.code = unit;
  const std::string text = UnitText(unit);
  a.sent = Send(kBackspaceUnit + text);
  if (a.sent) {
    // The word popup follows the character that replaced the one it offered words for.
    m_wordsFor = text;
    a.passContext = true;
    a.context = text;
  }
  m_previousCode = unit;
  return a;
}

void SendSession::Tick() {
  if (m_busy) return;
  if (!m_pendingRun.empty() && !RunAwaitingTarget()) {
    // The target never took the run it was offered: it did not arrive, and the queue goes on.
    m_shell.Beep();
    m_pendingRun.clear();
  }
  if (m_queue.Empty()) {
    // Once the last run has been taken, the user's own text goes back on the clipboard, and
    // the word popup follows the last character: it takes a while to fill and show, and the
    // target waits for our answer to its paste request.
    RestoreUserClipboard();
    if (!m_wordsFor.empty() && !RunAwaitingTarget()) {
      m_shell.OfferWords(m_wordsFor);
      m_wordsFor.clear();
    }
    if (!m_holdingUserText) m_running = false;
    return;
  }
  if (!TargetInFront()) return;
  const SendStep step = m_queue.Next();
  if (step.kind == SendStep::kKey) {
    m_shell.Echo(std::string(1, static_cast<char>(step.virtualKey)));
    m_shell.PressKey(step.virtualKey);
    m_queue.Consume(step);
    return;
  }
  // A run still waiting on the clipboard would be replaced before the target read it.
  if (RunAwaitingTarget()) return;
  if (step.kind == SendStep::kPaste && Paste(step.run)) m_queue.Consume(step);
}

bool SendSession::TargetInFront() {
  if (m_shell.TargetInFront()) {
    m_noTargetSince = 0;
    return true;
  }
  // One of our own windows is in front (a dialog of ours has just closed) or nothing is: keys
  // and pastes would go there. The application the text is for comes back first; without one
  // the text waits, and after a while it waits for the next character the user writes.
  m_shell.BringTargetBack();
  const uint32_t now = m_clock.Now();
  if (!m_noTargetSince) m_noTargetSince = now | 1;
  if (now - m_noTargetSince >= kTakeTimeout) {
    RestoreUserClipboard();
    m_running = false;
    m_noTargetSince = 0;
  }
  return false;
}

bool SendSession::Paste(const std::string& run) {
  m_busy = true;
  if (!m_clipboard.Open()) {
    m_busy = false;  // held by another program: the next tick tries again
    return false;
  }
  // The first paste after the user's text went back saves it again (it may be the text we put
  // back ourselves).
  if (!m_holdingUserText) {
    m_userText.clear();
    m_userHadText = m_clipboard.ReadText(m_userText);
    if (!m_userHadText) m_userText.clear();
    m_holdingUserText = true;
  }
  const bool offered = m_clipboard.Offer();
  m_clipboard.Close();
  if (!offered) {
    m_busy = false;
    return false;
  }
  m_pendingRun = run;
  m_offeredAt = m_clock.Now();
  m_shell.PressPaste();
  m_busy = false;
  return true;
}

void SendSession::RenderRequested() {
  if (!m_pendingRun.empty()) Render(true);
}

void SendSession::Leaving() {
  if (!m_pendingRun.empty() && m_clipboard.Open()) {
    Render(false);
    m_clipboard.Close();
  }
}

void SendSession::Render(bool taken) {
  // The speech program hears the run once the target has really taken it.
  if (taken) m_shell.Echo(m_pendingRun);
  m_clipboard.Render(m_pendingRun);
  m_pendingRun.clear();
}

bool SendSession::RunAwaitingTarget() {
  return !m_pendingRun.empty() && m_clock.Now() - m_offeredAt < kTakeTimeout;
}

void SendSession::RestoreUserClipboard() {
  if (!m_holdingUserText || RunAwaitingTarget()) return;
  // Another program put something on the clipboard meanwhile: that stays.
  if (!m_clipboard.Owned()) {
    m_holdingUserText = false;
    m_pendingRun.clear();
    return;
  }
  if (!m_clipboard.Open()) return;  // the target still reads it: the next tick
  m_clipboard.Put(m_userHadText ? &m_userText : nullptr);
  m_clipboard.Close();
  m_pendingRun.clear();
  m_holdingUserText = false;
}

}  // namespace scv
