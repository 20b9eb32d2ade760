// Port discovery: which of COM1..COM8 can be opened. Opening is the whole test; a port that
// opens is closed again at once, and nothing is configured, written or read.
#include "platform/serial/winserial.h"
#include "protocol/instrument_link.h"

namespace {

const char* const s_portNames[LINK_PORT_COUNT] = {
    "\\\\.\\COM1", "\\\\.\\COM2", "\\\\.\\COM3", "\\\\.\\COM4",
    "\\\\.\\COM5", "\\\\.\\COM6", "\\\\.\\COM7", "\\\\.\\COM8",
};

}  // namespace

// The probe stops at the first port that does not open (absent, or held by another program,
// since the open is exclusive), so the ports found are always COM1..COMk. Nothing is reported
// here: the caller reads the table.
void CInstrumentLink::FindPorts() {
  RescanSerialPorts();
  for (int& entry : m_ports) entry = 0;
  for (int port = 1; port <= LINK_PORT_COUNT; ++port) {
    g_hPort = CreateFileA(s_portNames[port - 1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_hPort == INVALID_HANDLE_VALUE || g_hPort == nullptr) break;
    m_ports[port] = 1;
    ++m_ports[0];
    CloseHandle(g_hPort);
  }
}
