/*
 * Keeps the latest copy of each port's report under one mutex, so a writer can read every port
 * while the port threads still run. A report is found by its address within Begin's vector, not by
 * its content, so each thread must pass its own element.
 */
#include "scan/gathered_results.h"

namespace scan {

void GatheredResults::Begin(const std::vector<PortReport>& ports) {
  const std::lock_guard<std::mutex> lock(mutex_);
  first_ = ports.data();
  ports_.clear();
  // Every port starts as its report stands at Begin and is marked unfinished.
  for (const PortReport& report : ports) ports_.push_back({report, false});
  began_ = std::chrono::steady_clock::now();
}

void GatheredResults::Show(const PortReport& report) { Keep(report, false); }

void GatheredResults::Finish(const PortReport& report) { Keep(report, true); }

void GatheredResults::Keep(const PortReport& report, bool finished) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The threads' reports lie side by side in Begin's vector; which one this is says which port.
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    // With three ports, the element at first_ + 2 replaces ports_[2]. A report that lies outside
    // Begin's vector matches no index and is dropped without notice.
    if (first_ + i != &report) continue;
    ports_[i] = {report, finished};
    return;
  }
}

std::vector<GatheredResults::Port> GatheredResults::Copy() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return ports_;
}

std::chrono::milliseconds GatheredResults::Elapsed() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began_);
}

}  // namespace scan
