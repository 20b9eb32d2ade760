/*
 * Paces the retries for ports named with --port. The deadline is the scan's start plus --wait
 * seconds, or the start itself when no port was named. NextTry sleeps in short slices until the
 * next 100 ms try, so a stop ends the wait promptly.
 */
#include "scan/port_wait.h"

#include <algorithm>
#include <thread>

namespace scan {

namespace {

constexpr std::chrono::milliseconds kTryEvery{100};
// A stop is seen within this while asleep.
constexpr std::chrono::milliseconds kStopCheck{20};

}  // namespace

PortWait::PortWait(const ScanOptions& options, const ScanControl& control)
    : deadline_(control.started +
                (options.ports.empty() ? std::chrono::seconds(0) : std::chrono::seconds(options.waitSeconds))),
      control_(control) {}

bool PortWait::NextTry() {
  // The due time is capped at the deadline, so the last sleep never runs past it: 40 ms before the
  // deadline, it sleeps 40 ms, not 100.
  const auto due = std::min(std::chrono::steady_clock::now() + kTryEvery, deadline_);
  if (control_.stop || std::chrono::steady_clock::now() >= deadline_) return false;
  while (std::chrono::steady_clock::now() < due) {
    if (control_.stop) return false;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(kStopCheck, due - std::chrono::steady_clock::now()));
  }
  return !control_.stop;
}

}  // namespace scan
