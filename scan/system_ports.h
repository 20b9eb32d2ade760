// The ports of the system the program runs on: how they are found and how one is scanned.
//
// Every system defines FindSystemPorts, PortNameOf and ScanSystemPort:
//  - Linux, in two files: the ports from the COM port map (scan/linux/mapped_ports.cpp, on
//    scan/linux/port_list.cpp's BuildPortList), each opened as a terminal exclusively
//    (scan/linux/port_worker.cpp);
//  - Windows (scan/win32/system_ports.cpp): the ports Windows lists, opened as handles nobody
//    shares.
#pragma once

#include <string>
#include <vector>

#include "scan/port_scan.h"
#include "scan/scan_options.h"
#include "scan/scan_report.h"

namespace scan {

struct SystemPorts {
  std::vector<PortTarget> targets;
  // Linux: why USB serial adapters that are plugged in have no port to scan, a line each
  // (serial::ExplainMissingPorts); the JSON report's "problems".
  std::vector<std::string> problems;
};

// The ports to scan, in order: those `requested` with --port (ScanOptions::ports), else every
// port the system lists. Warnings about the list, advice when it is empty and the problems go to
// standard error (stderr_messages.h). Problems are looked for when the ports come from
// the COM port map (none requested, or a COMn among them).
SystemPorts FindSystemPorts(const std::vector<std::string>& requested);

// The port as this system's explanations name it: "COM2 (/dev/ttyUSB1) [FT232R USB UART, serial
// A50285BI]" on Linux, "COM2" on Windows; escaped for a terminal.
std::string PortNameOf(const PortReport& port);

// Opens the target, sets it to the link's line, asks every address of `options` and closes it
// again, filling `report`; a port that cannot be opened or set up gets its reason.
void ScanSystemPort(const PortTarget& target, PortReport& report, const ScanOptions& options, ScanControl& control);

}  // namespace scan
