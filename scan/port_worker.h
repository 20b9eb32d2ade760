// The scan of one port, from open to close, on the thread that calls it. Everything it uses
// (descriptor, buffers, settings, results) is its own; the control block is the only thing it
// shares with other ports.
#pragma once

#include <string>

#include "scan/port_scan.h"
#include "scan/scan_options.h"
#include "scan/scan_report.h"

namespace scan {

// Opens the target exclusively, sets it to the link's line, asks every address of `options`
// as the window's identification does and closes it again. Returns its report whatever
// happened; the port is closed on return.
PortReport ScanPort(const PortTarget& target, const ScanOptions& options, ScanControl& control,
                    const std::string& programName, const LineAccess& access);

}  // namespace scan
