// The serial port as the tablet driver uses it (9600 baud, 8 data bits, odd parity, no
// handshaking): byte counts, short-timeout reads, single-byte sends, DTR/RTS, the port list.
// It has no polling of its own: the driver's timer reads the waiting bytes itself.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tablet_rules.h"

namespace tvx {

class CommPortDriver : public TabletLine {
 public:
  static constexpr int kInputBuffer = 2048;
  static constexpr int kOutputBuffer = 1024;
  static constexpr DWORD kInputTimeoutMs = 50;
  static constexpr DWORD kOutputTimeoutMs = 500;
  static constexpr int kNotOpen = 65535;

  CommPortDriver() = default;
  ~CommPortDriver() override { Disconnect(); }
  CommPortDriver(const CommPortDriver&) = delete;
  CommPortDriver& operator=(const CommPortDriver&) = delete;

  // Ignored while a port is open.
  void SelectPort(int number);
  int Port() const { return m_port; }
  bool Connect();
  void Disconnect();
  bool Connected() const { return m_handle != INVALID_HANDLE_VALUE; }
  // Bytes waiting in the port's input queue; kNotOpen when no port is open.
  int CountRx();
  // Up to `max` bytes, waiting at most the input timeout for each byte still missing.
  int ReadData(uint8_t* buffer, int max);
  void SendByte(uint8_t b) override;
  // Modem lines; a port that cannot drive them (a pseudo-terminal) simply ignores the request.
  void ToggleDtr(bool on);
  void ToggleRts(bool on);
  // Reads every waiting byte (at most an input buffer's worth) into `buffer`; returns the count.
  int ReadWaiting(uint8_t (&buffer)[kInputBuffer]);

  // TabletLine, for detection.
  bool Open(int portNumber) override;
  void Close() override { Disconnect(); }
  int Waiting() override;
  int Read(uint8_t* buffer, int max) override { return ReadData(buffer, max); }
  void SetDtr(bool on) override { ToggleDtr(on); }
  void SetRts(bool on) override { ToggleRts(on); }
  void Sleep(int ms) override { ::Sleep(static_cast<DWORD>(ms)); }

 private:
  HANDLE m_handle = INVALID_HANDLE_VALUE;
  int m_port = 1;
};

// The port names of the system's port enumeration, in its order. False with `error` set to
// "EnumPorts function failed (win error code: N)" when the enumeration fails.
bool EnumPortNames(std::vector<std::string>& names, std::string& error);

}  // namespace tvx
