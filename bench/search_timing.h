// What the search benchmarks share: the simulated instrument, CPU time, and when each polling
// tick began, read from the serial port's opens.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial/serial_backend.h"
#include "tools/instrument-sim/scenario_parser.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// COM1 with one instrument, at network address 5.
inline sim::Scenario OneInstrument() {
  std::string error;
  const auto scenario = sim::ParseScenario("port 1\naddress 5 name ZRN101 date 150303 maker VELTRA\n", &error);
  if (!scenario) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  return *scenario;
}

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The POSIX serial backend, noting when each port is opened: every poll opens the port, so
// the first open of a tick marks when that tick began.
class OpenTimes : public serial::Backend {
 public:
  void Rescan() override { serial::PosixBackend().Rescan(); }
  std::unique_ptr<serial::Port> Open(int comNumber) override {
    opens_.push_back(Clock::now());
    return serial::PosixBackend().Open(comNumber);
  }
  const std::vector<Clock::time_point>& Opens() const { return opens_; }

 private:
  std::vector<Clock::time_point> opens_;
};

// The first open of each tick: opens closer together than half a period belong to one tick.
// The probe at Start opens the ports too; it comes before the first tick is due.
inline std::vector<Clock::time_point> TickStarts(const std::vector<Clock::time_point>& opens,
                                                 Clock::time_point searchStart) {
  const auto halfPeriod = std::chrono::milliseconds(150);
  std::vector<Clock::time_point> starts;
  for (const Clock::time_point& open : opens) {
    if (open - searchStart < halfPeriod) continue;
    if (starts.empty() || open - starts.back() > halfPeriod) starts.push_back(open);
  }
  return starts;
}

struct TickFigures {
  std::size_t count = 0;
  double largestLatenessMs = 0;  // behind the 300 ms grid from Start
  double longestGapMs = 0;
};

inline TickFigures MeasureTicks(const std::vector<Clock::time_point>& opens, Clock::time_point searchStart) {
  const std::vector<Clock::time_point> ticks = TickStarts(opens, searchStart);
  TickFigures figures;
  figures.count = ticks.size();
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const auto due = searchStart + std::chrono::milliseconds(300 * static_cast<int>(i + 1));
    figures.largestLatenessMs = std::max(figures.largestLatenessMs, Ms(ticks[i] - due));
    if (i > 0) figures.longestGapMs = std::max(figures.longestGapMs, Ms(ticks[i] - ticks[i - 1]));
  }
  return figures;
}

}  // namespace bench
