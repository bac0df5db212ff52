// The queue of text waiting to reach the focused application, in two-byte units: a GBK
// character; a single-byte character followed by a blank; or a key unit (a virtual-key code and
// its scan code). Each drain tick either pastes a run of characters or presses one key, so a key
// is never overtaken by text and text after it waits for it.
#pragma once
#include <string>

namespace scv {

enum { kSendQueueBytes = 1000 };

// What one drain tick does.
struct SendStep {
  enum Kind { kNothing, kKey, kPaste } kind = kNothing;
  unsigned char virtualKey = 0, scanCode = 0;  // kKey
  std::string run;                             // kPaste: the bytes to paste
  size_t queuedBytes = 0;                      // what the step takes from the queue
};

class SendQueue {
 public:
  // Appends a NUL-terminated string of units; a string that does not fit beside what is
  // queued (1000 bytes in all) is not queued. False when it was not.
  bool Append(const char* text);
  bool Empty() const { return m_bytes.empty(); }
  const std::string& Bytes() const { return m_bytes; }
  // The next step: a key unit at the front is pressed alone; otherwise the characters up to the
  // next key unit (or the end) are pasted as one run.
  SendStep Next() const;
  // Removes what a step took, once it succeeded.
  void Consume(const SendStep& step);

 private:
  std::string m_bytes;
};

}  // namespace scv
