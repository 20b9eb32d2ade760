// What the ports of a scan have found so far, kept whole for a writer that cannot wait for
// them: a second stop writes from here while ports may still run, and a port blocked in a call
// that never returns (an open of a device whose driver does not answer) would never end. Each
// port's thread works on a report of its own and puts a copy here whenever that report is
// whole: after every address, and at its end. Copies go in and out under a lock, so a reader
// never sees a report half changed.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <vector>

#include "scan/scan_report.h"

namespace scan {

class GatheredResults {
 public:
  struct Port {
    PortReport report;      // as last shown
    bool finished = false;  // the port's thread is done with it
  };

  // A scan of these ports begins: each thread works on its own element of `ports`, which must
  // stay where it is until the scan ends; their reports as they are now are the first copies.
  void Begin(const std::vector<PortReport>& ports);

  // The port's thread shows its report as it stands, or as it ends. `report` is the element of
  // Begin's vector that the thread works on; a report that is none of them is not kept.
  void Show(const PortReport& report);
  void Finish(const PortReport& report);

  // Every port as last shown, in Begin's order, and the time since Begin.
  std::vector<Port> Copy() const;
  std::chrono::milliseconds Elapsed() const;

 private:
  void Keep(const PortReport& report, bool finished);

  mutable std::mutex mutex_;
  const PortReport* first_ = nullptr;  // Begin's vector, which the threads write to
  std::vector<Port> ports_;
  std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

}  // namespace scan
