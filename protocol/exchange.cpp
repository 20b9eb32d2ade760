// One exchange: build the request, then open, configure, write, read and close the port, then
// validate the reply. Every exchange opens and closes its port; nothing is retried.
#include <cstring>

#include "platform/beep/message_beep.h"
#include "platform/serial/winserial.h"
#include "protocol/frame_rules.h"
#include "protocol/instrument_link.h"
#include "protocol/line_settings.h"

namespace {

// Line settings and timeouts, filled completely before every use.
DCB s_lineSettings;
COMMTIMEOUTS s_timeouts;

constexpr DWORD kQueueSize = 64;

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
  FillLinkLineSettings(s_lineSettings);
  SetCommState(g_hPort, &s_lineSettings);
  FillLinkTimeouts(s_timeouts);
  SetCommTimeouts(g_hPort, &s_timeouts);
  SetupComm(g_hPort, kQueueSize, kQueueSize);
  SetCommMask(g_hPort, EV_RXCHAR | EV_TXEMPTY);

  // A silent line leaves a zero length field behind; bytes from 128 on keep what an earlier
  // reply left there.
  ClearReplyFrame(m_rxFrame);
  m_rxLength = 0;

  DWORD count = 0;
  WriteFile(g_hPort, m_txFrame, static_cast<DWORD>(m_txLength), &count, nullptr);
  ReadFile(g_hPort, m_rxFrame, LINK_READ_SIZE, &count, nullptr);
  CloseHandle(g_hPort);
  return true;
}
