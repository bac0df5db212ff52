// The loose coupling with the outside speech program "Parlivo": start it from the program's own
// folder, echo every byte of sent text to its panel, and ask it to close. Nothing is waited for
// or checked; without the program the messages simply reach nobody.
#pragma once
#include <windows.h>

#include <cstddef>

#include "scrivlet_shared.h"

namespace scv {

extern const char kSpeechPanelTitle[];  // "Parlivo 控制面板"

// The echo message's wParam for one byte: the byte sign-extended (0xB0 arrives as -80).
inline WPARAM SpeechEchoParam(unsigned char byte) {
  return static_cast<WPARAM>(static_cast<INT_PTR>(static_cast<signed char>(byte)));
}

// Starts <program folder>\Parlivo\Parlivo.exe with the program folder as working folder; false
// when it could not be started (GetLastError tells why).
bool StartSpeechProgram();
// Posts WM_DESTROY to the speech panel, when there is one.
void StopSpeechProgram();
// Posts one echo message per byte, in order, to the speech panel, when there is one.
void EchoToSpeech(const char* bytes, size_t count);

}  // namespace scv
