// The scan of one terminal device, from open to close, on the thread that calls it. Everything
// it uses (descriptor, buffers, settings, results) is its own; the control block is the only
// thing it shares with other ports.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/serial/uucp_lock.h"
#include "scan/port_scan.h"
#include "scan/scan_options.h"
#include "scan/scan_report.h"

namespace scan {

// Where the serial layer looks for other programs' holds on a port; tests give a tree of
// their own.
struct LineAccess {
  std::filesystem::path devRoot = "/dev";  // the names of UUCP lock files are taken below it
  std::vector<std::filesystem::path> lockDirectories = serial::DefaultLockDirectories();
};

// Opens the target exclusively, sets it to the link's line, asks every address of `options`
// as the window's identification does and closes it again, filling `report` whatever
// happened; the port is closed on return.
void ScanPort(const PortTarget& target, PortReport& report, const ScanOptions& options, ScanControl& control,
              const LineAccess& access);

}  // namespace scan
