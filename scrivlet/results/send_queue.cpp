#include "results/send_queue.h"

#include <cstring>

namespace scv {

bool SendQueue::Append(const char* text) {
  if (!text) return false;
  const size_t n = std::strlen(text);
  if (!m_bytes.empty() && m_bytes.size() + n > kSendQueueBytes) return false;
  if (m_bytes.empty() && n > kSendQueueBytes) return false;
  m_bytes.append(text, n);
  return true;
}

SendStep SendQueue::Next() const {
  SendStep step;
  const size_t n = m_bytes.size();
  for (size_t i = 0; i < n; i += 2) {
    const unsigned char first = static_cast<unsigned char>(m_bytes[i]);
    // A lone last byte counts as a single-byte character.
    const unsigned char second = i + 1 < n ? static_cast<unsigned char>(m_bytes[i + 1]) : ' ';
    if (first >= 0x80) {
      step.run.append(m_bytes, i, 2);
    } else if (second == ' ') {
      step.run.push_back(static_cast<char>(first));
    } else if (step.run.empty()) {
      // A key unit at the front is pressed alone.
      step.kind = SendStep::kKey;
      step.virtualKey = first;
      step.scanCode = second;
      step.queuedBytes = 2;
      return step;
    } else {
      break;  // the run stops before the key unit
    }
    step.queuedBytes = i + 2 < n ? i + 2 : n;
  }
  step.kind = step.run.empty() ? SendStep::kNothing : SendStep::kPaste;
  return step;
}

void SendQueue::Consume(const SendStep& step) {
  m_bytes.erase(0, step.queuedBytes);
}

}  // namespace scv
