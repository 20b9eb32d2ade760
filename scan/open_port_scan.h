// The part of a port's scan that is the same on every system: once the port is open and set to
// the link's line, every address is asked on it and the report gets its status from how the
// sweep ended, its findings from what the line's reads saw (port_findings.h), and a warning
// where --echo auto could not tell whether the line echoes.
#pragma once

#include <string>

#include "scan/port_io.h"
#include "scan/port_scan.h"
#include "scan/scan_options.h"
#include "scan/scan_report.h"

namespace scan {

// Asks every address of `options` on `io` as the window's identification does (AddressSweep)
// and leaves the report searched, or explains why not: a noisy line, a line that failed or
// vanished, a stop. `portName` names the port in those explanations.
void ScanOpenPort(PortReport& report, PortIo& io, const std::string& portName, const ScanOptions& options,
                  ScanControl& control);

}  // namespace scan
