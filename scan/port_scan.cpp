// A thread per port: each spends nearly all its time waiting on its own port, so the threads
// cost no CPU while they wait, and a slow or vanishing port delays no other.
#include "scan/port_scan.h"

#include <chrono>
#include <thread>

namespace scan {

PortReport ReportOf(const PortTarget& target) {
  PortReport report;
  report.com = target.com;
  report.device = target.device;
  report.byId = target.byId;
  report.byPath = target.byPath;
  report.description = target.description;
  report.usb = target.usb;
  return report;
}

ScanReport RunScan(const std::vector<PortTarget>& targets, const ScanOptions& options, ScanControl& control,
                   const PortScan& scanPort) {
  const auto began = std::chrono::steady_clock::now();
  const int total = static_cast<int>(options.addresses.size());
  ScanReport report;
  for (const PortTarget& target : targets) report.ports.push_back(ReportOf(target));
  control.gathered.Begin(report.ports);
  {
    std::vector<std::jthread> threads;
    threads.reserve(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
      threads.emplace_back([&, i] {
        PortReport& port = report.ports[i];
        scanPort(targets[i], port);
        control.gathered.Finish(port);
        control.addressesDone += total - port.addressesDone;
      });
    }
  }  // every thread has joined, so every port is closed
  report.elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
  report.finishedAt = std::chrono::system_clock::now();
  return report;
}

}  // namespace scan
