// --wait: a port named with --port may appear and open late, as an adapter plugged in just
// before or after the scan starts does, and udev's permissions and ModemManager's probe of a
// new port are often a moment behind it. Until the wait, counted from the scan's start, is
// over, a port that is absent, denied or busy is tried again.
#pragma once

#include <chrono>

#include "scan/port_scan.h"
#include "scan/scan_options.h"

namespace scan {

class PortWait {
 public:
  // No wait at all without --wait, and for ports that --port did not name.
  PortWait(const ScanOptions& options, const ScanControl& control);

  // Sleeps until the next try is due (every 100 ms) and returns true; false, at once, when the
  // wait is over or the scan was stopped.
  bool NextTry();

 private:
  std::chrono::steady_clock::time_point deadline_;
  const ScanControl& control_;
};

}  // namespace scan
