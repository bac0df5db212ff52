#include "echo_text.h"

#include <cstdio>

namespace scv {

std::string EchoKeyName(unsigned char byte) {
  switch (byte) {
    case 0x08:
      return "[Backspace]";
    case 0x09:
      return "[Tab]";
    case 0x0A:
      return "[LineFeed]";
    case 0x0D:
      return "[Enter]";
    case 0x1B:
      return "[Esc]";
    default:
      break;
  }
  char text[8];
  std::snprintf(text, sizeof text, "[0x%02X]", byte);
  return text;
}

void EchoText::Push(std::string unit) {
  m_units.push_back(std::move(unit));
  while (m_units.size() > kMaxUnits) m_units.pop_front();
}

void EchoText::Add(long long wParam) {
  unsigned char b = static_cast<unsigned char>(wParam & 0xFF);
  if (m_lead >= 0) {
    unsigned char lead = static_cast<unsigned char>(m_lead);
    m_lead = -1;
    if (b >= 0x40 && b <= 0xFE && b != 0x7F) {
      Push(std::string{static_cast<char>(lead), static_cast<char>(b)});
      return;
    }
    Push(EchoKeyName(lead));  // a lead byte without its trail byte
  }
  if (b >= 0x81 && b <= 0xFE) {
    m_lead = b;
  } else if (b < 0x20 || b >= 0x7F) {
    Push(EchoKeyName(b));
  } else {
    Push(std::string(1, static_cast<char>(b)));
  }
}

std::string EchoText::Text() const {
  std::string text;
  for (const std::string& unit : m_units) text += unit;
  return text;
}

void EchoText::Clear() {
  m_units.clear();
  m_lead = -1;
}

}  // namespace scv
