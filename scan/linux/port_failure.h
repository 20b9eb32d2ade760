// Why a port of the COM port map could not be opened, explained as the window explains it:
// its status and the explanation printed on stderr, each starting with the name of the
// program that prints it. Linux's alone: Windows explains its own failed opens
// (scan/win32/open_failure.h).
#pragma once

#include <string>

#include "platform/serial/terminal_device.h"
#include "scan/port_outcome.h"
#include "scan/port_scan.h"

namespace scan {

// A COMn that the COM port map does not name.
PortOutcome UnmappedPort(int com);

// A failed open, explained as the window explains it. Where the window keeps quiet (a
// discovered device that is absent or no terminal: its probe stops there by design) the scan
// still says why, as it reports every port.
PortOutcome FailedOpen(const PortTarget& target, const serial::OpenedTerminal& opened);

}  // namespace scan
