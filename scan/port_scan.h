// Scanning ports: every port on a thread of its own, each address asked with the protocol's
// rules on a port object of the scan's own (never the window's process-wide handle). Ports
// share no mutable state; the control block is the only thing threads touch together. What
// opening and scanning one port means is the system's (scan/system_ports.h).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ports/port_origin.h"
#include "scan/gathered_results.h"
#include "scan/scan_options.h"
#include "scan/scan_report.h"

namespace scan {

// One port to scan, as resolved on the main thread before any thread starts.
struct PortTarget {
  std::optional<int> com;                  // n of COMn when the system's port list names this device
  std::string device;                      // the path to open; empty for a COMn the COM port map does not name
  std::optional<std::string> byId;         // Linux: its /dev/serial/by-id/ name, when one links to it
  std::optional<std::string> byPath;       // Linux: its /dev/serial/by-path/ name, when one links to it
  std::optional<std::string> description;  // Windows: the device's friendly name, when it has one
  std::optional<serial::UsbFacts> usb;     // Linux: the USB adapter behind the device, when it is one
  // Where the device came from, which decides how a failed open is explained.
  serial::Mapping origin = serial::Mapping::kDiscovered;
};

// The report of a port before it is scanned: its names, no result yet. Also what --list shows.
PortReport ReportOf(const PortTarget& target);

// Shared between the threads that scan and the one that waits for them.
struct ScanControl {
  // When the scan began: --wait counts from here.
  const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::atomic<bool> stop{false};  // set to stop within one exchange
  // Over all ports: addresses asked, and those a port that failed or stopped will never ask.
  std::atomic<int> addressesDone{0};
  std::atomic<int> instrumentsFound{0};
  // What each port has found so far, for a writer that cannot wait for the ports to end.
  GatheredResults gathered;
};

// The scan of one port from open to close, on the thread that calls it: it fills the report's
// status, reason and results, and the port is closed when it returns.
using PortScan = std::function<void(const PortTarget& target, PortReport& report)>;

// Scans every target at once, a thread per port, with `scanPort`, and returns their reports
// in the targets' order, each naming its port as the target does. Returns when every port is
// done, failed or stopped; every port is closed by then. The addresses of `options` that a
// port never asked (it failed or stopped) are counted done in `control` as it ends. While it
// runs, `control.gathered` holds each port's report as the port last showed it (the address
// sweep shows it after every address) and as it ended.
ScanReport RunScan(const std::vector<PortTarget>& targets, const ScanOptions& options, ScanControl& control,
                   const PortScan& scanPort);

}  // namespace scan
