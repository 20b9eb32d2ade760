// Why a port was not searched to the end, when the reason is the same on every system: its
// status and the explanation printed on stderr, starting with the name of the program that
// prints it. `portName` names the port as this system's messages do ("COM2 (/dev/ttyUSB1)"
// on Linux, "COM2" on Windows).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "scan/port_line.h"
#include "scan/scan_report.h"

namespace scan {

struct PortOutcome {
  PortStatus status = PortStatus::kSearched;
  std::string reason;
};

void SetOutcome(PortReport& report, const PortOutcome& outcome);

// "9600 baud 8N1": the line every exchange uses, as the link's settings give it.
std::string LinkLine();

// The device refused 9600 8N1 raw; `cause` is the system's words for it, when it gave any.
PortOutcome FailedSetup(const std::string& portName, const std::string& cause);

// The line failed after `done` of `total` addresses.
PortOutcome FailedLine(const std::string& portName, const PortLine& line, int done, int total);

// The line carried only data that is no frame at `noise` (addresses in a row), so the port
// was given up after `done` of `total` addresses.
PortOutcome NoisyLine(const std::string& portName, const std::vector<int>& noise, int done, int total);

// Another master was heard on the line, polling `polled` (address -> polls), after `done` of
// `total` addresses: nothing more was sent.
PortOutcome InUse(const std::string& portName, const std::map<int, int>& polled, int done, int total);

// The scan was stopped after `done` of `total` addresses.
PortOutcome StoppedPort(const std::string& portName, int done, int total);

}  // namespace scan
