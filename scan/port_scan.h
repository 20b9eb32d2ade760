// Scanning ports: every port on a thread of its own, each address asked with the protocol's
// rules on a port object of the scan's own (never the window's process-wide handle). Ports
// share no mutable state; the control block is the only thing threads touch together.
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/open_diagnostics.h"
#include "platform/serial/uucp_lock.h"
#include "scan/scan_options.h"
#include "scan/scan_report.h"

namespace scan {

// One port to scan, as resolved on the main thread before any thread starts.
struct PortTarget {
  std::optional<int> com;           // n of COMn when the COM port map names this device
  std::string device;               // the path to open; empty for a COMn the map does not name
  std::optional<std::string> byId;  // its /dev/serial/by-id/ name, when one links to it
  // Where the device came from, which decides how a failed open is explained.
  serial::Mapping origin = serial::Mapping::kDiscovered;
};

// Shared between the threads that scan and the one that waits for them.
struct ScanControl {
  std::atomic<bool> stop{false};  // set to stop within one exchange
  // Over all ports: addresses asked, and those a port that failed or stopped will never ask.
  std::atomic<int> addressesDone{0};
  std::atomic<int> instrumentsFound{0};
};

// Where the serial layer looks for other programs' holds on a port; tests give a tree of
// their own.
struct LineAccess {
  std::filesystem::path devRoot = "/dev";  // the names of UUCP lock files are taken below it
  std::vector<std::filesystem::path> lockDirectories = serial::DefaultLockDirectories();
};

// Scans every target at once, a thread per port, and returns their reports in the targets'
// order. Returns when every port is done, failed or stopped; every port is closed by then.
// `programName` prefixes the explanations (PortReport::reason) that the caller prints on
// stderr; RunScan prints nothing.
ScanReport RunScan(const std::vector<PortTarget>& targets, const ScanOptions& options, ScanControl& control,
                   const std::string& programName, const LineAccess& access = {});

}  // namespace scan
