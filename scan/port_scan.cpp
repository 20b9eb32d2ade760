// A thread per port: each spends nearly all its time in one ppoll on its own descriptor, so
// the threads cost no CPU while they wait, and a slow or vanishing port delays no other.
#include "scan/port_scan.h"

#include <chrono>
#include <thread>

#include "scan/port_worker.h"

namespace scan {

ScanReport RunScan(const std::vector<PortTarget>& targets, const ScanOptions& options, ScanControl& control,
                   const std::string& programName, const LineAccess& access) {
  const auto began = std::chrono::steady_clock::now();
  ScanReport report;
  report.ports.resize(targets.size());
  {
    std::vector<std::jthread> threads;
    threads.reserve(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
      threads.emplace_back([&, i] { report.ports[i] = ScanPort(targets[i], options, control, programName, access); });
    }
  }  // every thread has joined, so every port is closed
  report.elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
  return report;
}

}  // namespace scan
