// instrument-scan from its command line to its exit status, the same on every system: the
// options, the ports, the progress line, the scan and the report on stdout. What differs by
// system comes from scan/system_ports.h, scan/standard_streams.h and scan/stop_signals.h; each
// system's main() prepares the process and calls RunProgram.
#pragma once

#include "scan/port_scan.h"

namespace scan {

// Runs the program for `argv` (argv[0] is not read) with `control`, whose stop flag the
// system's stop requests set; returns the exit status (program_info.h).
int RunProgram(int argc, const char* const* argv, ScanControl& control);

}  // namespace scan
