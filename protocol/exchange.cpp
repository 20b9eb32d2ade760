// One exchange: build the request, then open, configure, write, read and close the port, then
// validate the reply. Every exchange opens and closes its port; nothing is retried.
#include <cstring>

#include "platform/beep/message_beep.h"
#include "platform/serial/winserial.h"
#include "protocol/instrument_link.h"

namespace {

// Line settings and timeouts, filled completely before every use.
DCB s_lineSettings;
COMMTIMEOUTS s_timeouts;

constexpr DWORD kQueueSize = 64;
constexpr DWORD kReadSize = 256;
constexpr int kClearedReplyBytes = 128;

// "\\.\COM" followed by the port number in decimal, without leading zeros.
struct DeviceName {
  char text[24];
};

DeviceName ComDeviceName(int portNumber) {
  DeviceName name{};
  std::strcpy(name.text, "\\\\.\\COM");
  std::strcat(name.text, ToDecimal(portNumber).digits);
  return name;
}

bool OpenFailed(HANDLE handle) { return handle == INVALID_HANDLE_VALUE || handle == nullptr; }

// 9600 baud, 8 data bits, no parity, one stop bit. No flow control of any kind and DTR and
// RTS held off, so a three-wire cable suffices; zero bytes are kept, every frame starts with one.
void FillLineSettings() {
  std::memset(&s_lineSettings, 0, sizeof s_lineSettings);
  s_lineSettings.DCBlength = sizeof s_lineSettings;
  s_lineSettings.BaudRate = 9600;
  s_lineSettings.fBinary = 1;
  s_lineSettings.fParity = 0;
  s_lineSettings.fOutxCtsFlow = 0;
  s_lineSettings.fOutxDsrFlow = 0;
  s_lineSettings.fDtrControl = DTR_CONTROL_DISABLE;
  s_lineSettings.fDsrSensitivity = 0;
  s_lineSettings.fTXContinueOnXoff = 0;
  s_lineSettings.fOutX = 0;
  s_lineSettings.fInX = 0;
  s_lineSettings.fErrorChar = 0;
  s_lineSettings.fNull = 0;
  s_lineSettings.fRtsControl = RTS_CONTROL_DISABLE;
  s_lineSettings.fAbortOnError = 0;
  s_lineSettings.XonLim = 0;
  s_lineSettings.XoffLim = 0;
  s_lineSettings.ByteSize = 8;
  s_lineSettings.Parity = NOPARITY;
  s_lineSettings.StopBits = ONESTOPBIT;
}

// A read ends 40 ms after the latest byte, or 200 ms after it began; a write of n bytes gets
// 10 ms per byte plus 100 ms.
void FillTimeouts() {
  s_timeouts.ReadIntervalTimeout = 40;
  s_timeouts.ReadTotalTimeoutMultiplier = 0;
  s_timeouts.ReadTotalTimeoutConstant = 200;
  s_timeouts.WriteTotalTimeoutMultiplier = 10;
  s_timeouts.WriteTotalTimeoutConstant = 100;
}

}  // namespace

int CInstrumentLink::Exchange(int address, int command, int param, int element, int dataCount) {
  // A data count that does not fit the request frame is refused before anything is sent.
  if (dataCount < 0 || dataCount > LINK_MAX_DATA) return LINK_BAD_FRAME;
  BuildRequest(address, command, param, element, dataCount);
  if (!TransferRequest()) return LINK_PORT_ERROR;
  return ValidateReply(address, param, element);
}

// Sends m_txFrame and reads the reply into m_rxFrame; false when the port failed to open, in
// which case the reply buffer and length keep what they held. The results of the
// configuration calls, the write and the read are not looked at: the validation judges what
// the reply buffer holds.
bool CInstrumentLink::TransferRequest() {
  const DeviceName deviceName = ComDeviceName(m_portNumber);
  g_hPort = CreateFileA(deviceName.text, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
  if (OpenFailed(g_hPort)) {
    MessageBeep(MB_OK);
    return false;
  }
  FillLineSettings();
  SetCommState(g_hPort, &s_lineSettings);
  FillTimeouts();
  SetCommTimeouts(g_hPort, &s_timeouts);
  SetupComm(g_hPort, kQueueSize, kQueueSize);
  SetCommMask(g_hPort, EV_RXCHAR | EV_TXEMPTY);

  // A silent line leaves a zero length field behind; bytes from 128 on keep what an earlier
  // reply left there.
  std::memset(m_rxFrame, 0, kClearedReplyBytes);
  m_rxLength = 0;

  DWORD count = 0;
  WriteFile(g_hPort, m_txFrame, static_cast<DWORD>(m_txLength), &count, nullptr);
  ReadFile(g_hPort, m_rxFrame, kReadSize, &count, nullptr);
  CloseHandle(g_hPort);
  return true;
}
