// The speech stand-in's reading of the echo messages: each message carries one byte the main
// program sent (sign-extended); lead and trail bytes pair up into GBK characters and control keys
// are shown by name, so the panel shows what the user's application received.
#pragma once
#include <deque>
#include <string>

namespace scv {

class EchoText {
 public:
  // The echo message's wParam: one byte, sign-extended.
  void Add(long long wParam);
  // Everything received so far (oldest units dropped beyond the limit), GBK.
  std::string Text() const;
  void Clear();

  static constexpr size_t kMaxUnits = 4000;

 private:
  void Push(std::string unit);
  std::deque<std::string> m_units;
  int m_lead = -1;  // a lead byte waiting for its trail byte
};

// Name of a control key, such as "[Backspace]", or "[0x1F]" for one without a name.
std::string EchoKeyName(unsigned char byte);

}  // namespace scv
