// Helpers for the Wine tests: pumping messages for a while, and answering the message boxes a
// test provokes (recording their texts) so a modal box never blocks the test.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace scvtest {

// Dispatches this thread's messages for `ms` milliseconds.
void PumpFor(DWORD ms);
// The folder of the test program, with a trailing backslash.
std::string ExeFolder();
bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// While alive, every message box of this thread is closed with OK shortly after it appears and
// its text is recorded (GBK).
class BoxAnswerer {
 public:
  BoxAnswerer();
  ~BoxAnswerer();
  const std::vector<std::string>& Texts() const;
};

}  // namespace scvtest
