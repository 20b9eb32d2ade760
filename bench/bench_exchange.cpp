// Wall time and CPU time of one exchange over a pseudo-terminal with a simulated instrument,
// next to the least time the line allows. Prints figures; passes or fails nothing.
//
//   bench_exchange [exchanges per case, default 60]
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/serial/winserial.h"
#include "protocol/instrument_link.h"
#include "tools/instrument-sim/reply_plan.h"
#include "tools/instrument-sim/scenario_parser.h"
#include "tools/instrument-sim/simulator.h"

namespace {

constexpr int kReactionMs = 5;
constexpr int kReplyBytes = 14;
// Used only in the answering case's minimum, as main's heading says.
constexpr double kIntervalMs = 40;
// The silent case's whole minimum, the 200 ms read the heading names.
constexpr double kTotalMs = 200;

struct Case {
  const char* name;
  int address;
  double minimumMs;  // what the line itself takes; a pseudo-terminal adds nothing for the request
};

struct Samples {
  std::vector<double> wallMs;
  std::vector<double> cpuMs;
};

// CPU time of this thread only: the simulator serves from a thread of its own.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Nearest-rank percentile.
double Percentile(std::vector<double> values, double percent) {
  std::sort(values.begin(), values.end());
  // Nearest rank, rounded up: with 60 values and 90 percent, 54 + 0.999999 truncates to 54, so
  // index 53 (the 54th smallest). With 5 values and 50 percent, 2.5 + 0.999999 truncates to 3, so
  // index 2. The clamp keeps a 0 percent rank at the smallest value.
  const auto rank = static_cast<std::size_t>(percent / 100.0 * static_cast<double>(values.size()) + 0.999999);
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

Samples Measure(const Case& c, int count, int& unexpected) {
  Samples samples;
  for (int i = 0; i < count; ++i) {
    // Each sample uses a link of its own, on COM1.
    CInstrumentLink link;
    link.m_portNumber = 1;
    const double wallStart = WallMs();
    const double cpuStart = ThreadCpuMs();
    const int result = link.Exchange(c.address, CMD_READ_PARAM, 0, 0, 0);
    // The CPU figure is taken before the wall clock, so the wall time also covers that read.
    samples.cpuMs.push_back(ThreadCpuMs() - cpuStart);
    samples.wallMs.push_back(WallMs() - wallStart);
    // Only address 5 is in the scenario, so any other address must give LINK_NO_REPLY. A wrong
    // code is counted, and the run goes on.
    const int expected = c.address == 5 ? LINK_OK : LINK_NO_REPLY;
    if (result != expected) ++unexpected;
  }
  return samples;
}

void PrintRow(const Case& c, const Samples& s) {
  std::printf("%-28s %8.2f %8.2f %8.2f %8.2f %8.2f   %6.3f %6.3f\n", c.name, c.minimumMs, Percentile(s.wallMs, 50),
              Percentile(s.wallMs, 90), *std::max_element(s.wallMs.begin(), s.wallMs.end()),
              Percentile(s.wallMs, 50) - c.minimumMs, Percentile(s.cpuMs, 50), Percentile(s.cpuMs, 90));
}

}  // namespace

int main(int argc, char** argv) {
  // A non-number or a negative count gives 0 or less from atoi, which max raises to 1.
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  std::string error;
  const auto scenario =
      sim::ParseScenario("delay " + std::to_string(kReactionMs) + "\naddress 5 name ZRN101\n", &error);
  if (!scenario) {
    std::fprintf(stderr, "bench_exchange: %s\n", error.c_str());
    return 1;
  }
  sim::Simulator simulator(*scenario);
  // The port map must be in the environment before RescanSerialPorts, or the rescan would not find
  // the simulator's ports.
  setenv("INSTRUMENT_SEARCH_PORTS", simulator.PortMap().c_str(), 1);
  RescanSerialPorts();

  // Gives the answering minimum: 5 ms + 14 × byteMs + 40 ms.
  const double byteMs = std::chrono::duration<double, std::milli>(sim::kByteTime).count();
  const Case cases[] = {
      {"silent address", 7, kTotalMs},
      {"answering, 14 bytes paced", 5, kReactionMs + byteMs * kReplyBytes + kIntervalMs},
  };
  std::printf("Exchange over a pseudo-terminal, %d exchanges a case; times in ms.\n", count);
  std::printf("minimum: silent = the 200 ms read; answering = %d ms reaction + %d x %.3f ms + 40 ms interval.\n",
              kReactionMs, kReplyBytes, byteMs);
  std::printf("CPU: this thread only (the simulator runs in a thread of its own).\n\n");
  std::printf("%-28s %8s %8s %8s %8s %8s   %6s %6s\n", "case", "minimum", "median", "p90", "max", "over", "cpu50",
              "cpu90");
  int unexpected = 0;
  // The unexpected count runs across both cases, so the closing line gives their sum.
  for (const Case& c : cases) PrintRow(c, Measure(c, count, unexpected));
  if (unexpected > 0) std::printf("\n%d exchanges gave an unexpected result code.\n", unexpected);
  // Returns 0 even when results were unexpected, since the benchmark passes or fails nothing.
  return 0;
}
