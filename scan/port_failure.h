// Why a port was not searched to the end: its status and the explanation printed on stderr,
// each starting with the name of the program that prints it.
#pragma once

#include <string>
#include <vector>

#include "platform/serial/terminal_device.h"
#include "scan/port_line.h"
#include "scan/port_scan.h"
#include "scan/scan_report.h"

namespace scan {

struct PortOutcome {
  PortStatus status = PortStatus::kSearched;
  std::string reason;
};

// A COMn that the COM port map does not name.
PortOutcome UnmappedPort(const std::string& programName, int com);

// A failed open, explained as the window explains it. Where the window keeps quiet (a
// discovered device that is absent or no terminal: its probe stops there by design) the scan
// still says why, as it reports every port.
PortOutcome FailedOpen(const std::string& programName, const PortTarget& target, const serial::OpenedTerminal& opened);

// The device refused 9600 8N1 raw.
PortOutcome FailedSetup(const std::string& programName, const PortTarget& target);

// The line failed after `done` of `total` addresses.
PortOutcome FailedLine(const std::string& programName, const PortTarget& target, const PortLine& line, int done,
                       int total);

// The line carried only data that is no frame at `noise` (addresses in a row), so the port
// was given up after `done` of `total` addresses.
PortOutcome NoisyLine(const std::string& programName, const PortTarget& target, const std::vector<int>& noise, int done,
                      int total);

// The scan was stopped after `done` of `total` addresses.
PortOutcome StoppedPort(const std::string& programName, const PortTarget& target, int done, int total);

}  // namespace scan
