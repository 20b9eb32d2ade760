// Scanning ports: every port on a thread of its own, each address asked with the protocol's
// rules on a port object of the scan's own (never the window's process-wide handle). Ports
// share no mutable state; the control block is the only thing threads touch together.
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scan/scan_options.h"
#include "scan/scan_report.h"

namespace scan {

// One port to scan, as resolved on the main thread before any thread starts.
struct PortTarget {
  std::optional<int> com;           // n of COMn when the COM port map names this device
  std::string device;               // the path to open
  std::optional<std::string> byId;  // its /dev/serial/by-id/ name, when one links to it
};

// Shared between the threads that scan and the one that waits for them.
struct ScanControl {
  std::atomic<bool> stop{false};      // set to stop within one exchange
  std::atomic<int> addressesDone{0};  // over all ports
  std::atomic<int> instrumentsFound{0};
};

// Scans every target at once and returns their reports in the targets' order. Returns when
// every port is done, failed or stopped; every port is closed by then. `programName` prefixes
// the explanations printed on stderr.
ScanReport RunScan(const std::vector<PortTarget>& targets, const ScanOptions& options, ScanControl& control,
                   const std::string& programName);

}  // namespace scan
