#include "comm_port.h"

#include <winspool.h>

#include <cstdio>

namespace tvx {

void CommPortDriver::SelectPort(int number) {
  if (!Connected()) m_port = number;
}

bool CommPortDriver::Connect() {
  if (Connected()) return true;
  char device[32];
  std::snprintf(device, sizeof device, "\\\\.\\COM%-d", m_port);
  HANDLE h =
      CreateFileA(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  SetupComm(h, kInputBuffer, kOutputBuffer);
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  GetCommState(h, &dcb);
  dcb.BaudRate = CBR_9600;
  dcb.ByteSize = 8;
  dcb.Parity = ODDPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = TRUE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fAbortOnError = FALSE;
  // A line that refuses part of the settings (a pseudo-terminal cannot do parity, and after
  // a first close refuses them altogether) still carries the bytes: the probe decides.
  SetCommState(h, &dcb);
  // Reads return at once with what is there; ReadData does its own waiting.
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, kOutputTimeoutMs};
  if (!SetCommTimeouts(h, &timeouts)) {
    CloseHandle(h);
    return false;
  }
  PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
  m_handle = h;
  return true;
}

void CommPortDriver::Disconnect() {
  if (!Connected()) return;
  CloseHandle(m_handle);
  m_handle = INVALID_HANDLE_VALUE;
}

int CommPortDriver::CountRx() {
  if (!Connected()) return kNotOpen;
  DWORD errors = 0;
  COMSTAT stat{};
  if (!ClearCommError(m_handle, &errors, &stat)) return 0;
  return stat.cbInQue > static_cast<DWORD>(kInputBuffer) ? kInputBuffer
                                                         : static_cast<int>(stat.cbInQue);
}

int CommPortDriver::Waiting() {
  return Connected() ? CountRx() : 0;
}

int CommPortDriver::ReadData(uint8_t* buffer, int max) {
  if (!Connected() || max <= 0) return 0;
  int got = 0;
  DWORD lastByte = GetTickCount();
  while (got < max) {
    DWORD n = 0;
    if (!ReadFile(m_handle, buffer + got, static_cast<DWORD>(max - got), &n, nullptr)) break;
    if (n > 0) {
      got += static_cast<int>(n);
      lastByte = GetTickCount();
      continue;
    }
    if (GetTickCount() - lastByte >= kInputTimeoutMs) break;
    ::Sleep(1);
  }
  return got;
}

void CommPortDriver::SendByte(uint8_t b) {
  if (!Connected()) return;
  DWORD written = 0;
  WriteFile(m_handle, &b, 1, &written, nullptr);
}

void CommPortDriver::ToggleDtr(bool on) {
  if (Connected()) EscapeCommFunction(m_handle, on ? SETDTR : CLRDTR);
}

void CommPortDriver::ToggleRts(bool on) {
  if (Connected()) EscapeCommFunction(m_handle, on ? SETRTS : CLRRTS);
}

int CommPortDriver::ReadWaiting(uint8_t (&buffer)[kInputBuffer]) {
  const int waiting = CountRx();
  if (waiting <= 0 || waiting == kNotOpen) return 0;
  DWORD n = 0;
  if (!ReadFile(m_handle, buffer, static_cast<DWORD>(waiting), &n, nullptr)) return 0;
  return static_cast<int>(n);
}

bool CommPortDriver::Open(int portNumber) {
  // SelectPort ignores the number while a port is open, so the old one has to go first.
  Disconnect();
  SelectPort(portNumber);
  return Connect();
}

bool EnumPortNames(std::vector<std::string>& names, std::string& error) {
  names.clear();
  DWORD needed = 0, count = 0;
  // Called without a buffer just to learn how many bytes are needed.
  EnumPortsA(nullptr, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!EnumPortsA(nullptr, 1, buffer.data(), needed, &needed, &count)) {
    char text[96];
    std::snprintf(text, sizeof text, "EnumPorts function failed (win error code: %lu)",
                  GetLastError());
    error = text;
    return false;
  }
  // The name pointers lead into the buffer, so the names are copied before it goes.
  const auto* ports = reinterpret_cast<const PORT_INFO_1A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (ports[i].pName) names.emplace_back(ports[i].pName);
  return true;
}

}  // namespace tvx
