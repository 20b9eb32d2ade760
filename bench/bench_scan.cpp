// instrument-scan over 8 simulated ports x 256 addresses at the real line speed: wall time and
// CPU of the whole program (a child process; the simulator serves from a thread of this one),
// next to the least time the timing allows and the window's time for the same ports. Prints
// figures; passes or fails nothing.
//
//   bench_scan [runs per timing, default 1]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/instrument-sim/reply_plan.h"
#include "tools/instrument-sim/scenario_parser.h"
#include "tools/instrument-sim/simulator.h"

extern char** environ;

namespace {

constexpr int kPorts = 8;
constexpr int kAddresses = 256;
constexpr int kReplyBytes = 14;             // each identity reply carries six data bytes
constexpr int kExchangesPerInstrument = 4;  // name, date and maker, and the name once more at the end
constexpr int kListenMs = 300;              // each port is listened to first (--listen's default)
constexpr double kWindowSecondsPerPort = 77.1;

// Instruments at a few addresses of each port, answering name, date and maker `reactionMs`
// after each request.
std::string Scenario(int instrumentsPerPort, int reactionMs) {
  std::string text = "pace line\n";
  for (int com = 1; com <= kPorts; ++com) {
    text += "port " + std::to_string(com) + "\ndelay " + std::to_string(reactionMs) + "\n";
    for (int i = 0; i < instrumentsPerPort; ++i) {
      text += "address " + std::to_string(7 + 61 * i + com) + " name ZRN101 date 150303 maker VELTRA\n";
    }
  }
  return text;
}

struct Run {
  double wallS = 0;
  double cpuS = 0;  // user + system of the program
  int status = -1;
  int instruments = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs the program with its CSV on a file and counts the instruments it lists.
Run RunScanner(const std::vector<std::string>& args) {
  const std::string output = "/tmp/bench_scan_" + std::to_string(::getpid()) + ".csv";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(IS_SCAN_PROGRAM)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  Run run;
  const auto began = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, IS_SCAN_PROGRAM, &files, nullptr, argv.data(), environ) != 0) return run;
  int waited = 0;
  rusage usage{};
  ::wait4(child, &waited, 0, &usage);
  run.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  run.cpuS = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  run.status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
  posix_spawn_file_actions_destroy(&files);
  std::ifstream csv(output);
  for (std::string line; std::getline(csv, line);) run.instruments += line.find(",instrument,") != std::string::npos;
  ::unlink(output.c_str());
  return run;
}

// The least time a port takes: the listening before its first request, every silent address
// its whole read, every instrument's exchanges their reply bytes at the line's speed (a request
// takes no time on a pseudo-terminal).
double FloorS(int timeoutMs, int instrumentsPerPort) {
  const double byteMs = std::chrono::duration<double, std::milli>(sim::kByteTime).count();
  const double answerMs = kExchangesPerInstrument * kReplyBytes * byteMs;
  return (kListenMs + (kAddresses - instrumentsPerPort) * timeoutMs + instrumentsPerPort * answerMs) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  constexpr int kInstrumentsPerPort = 4;
  std::printf(
      "instrument-scan, %d ports x %d addresses, %d instruments a port (4 exchanges each, %d-byte replies\n"
      "paced at %.3f ms a byte) after %d ms of listening; a thread per port. Window: %d x %.1f s = %.1f s.\n"
      "Instruments that react later than --timeout answer late and are asked again with a 200 ms read;\n"
      "their row's floor is the same as if they were quick, so its excess is what the late answers cost.\n\n",
      kPorts, kAddresses, kInstrumentsPerPort, kReplyBytes,
      std::chrono::duration<double, std::milli>(sim::kByteTime).count(), kListenMs, kPorts, kWindowSecondsPerPort,
      kPorts * kWindowSecondsPerPort);
  std::printf("%-24s %8s %8s %8s %8s %10s %6s %6s\n", "timing", "floor s", "wall s", "over %", "cpu s", "vs window",
              "found", "exit");
  const struct {
    const char* name;
    int timeoutMs;
    int reactionMs;
  } timings[] = {{"default (200)", 200, 0}, {"--timeout 40", 40, 0}, {"--timeout 40, react 60", 40, 60}};
  for (const auto& timing : timings) {
    std::string error;
    const auto scenario = sim::ParseScenario(Scenario(kInstrumentsPerPort, timing.reactionMs), &error);
    if (!scenario) {
      std::fprintf(stderr, "bench_scan: %s\n", error.c_str());
      return 1;
    }
    sim::Simulator simulator(*scenario);
    setenv("INSTRUMENT_SEARCH_PORTS", simulator.PortMap().c_str(), 1);
    for (int i = 0; i < runs; ++i) {
      const Run run = RunScanner({"--format", "csv", "--timeout", std::to_string(timing.timeoutMs)});
      const double floorS = FloorS(timing.timeoutMs, kInstrumentsPerPort);
      std::printf("%-24s %8.2f %8.2f %8.2f %8.3f %9.1fx %3d/%d %6d\n", timing.name, floorS, run.wallS,
                  (run.wallS / floorS - 1) * 100, run.cpuS, kPorts * kWindowSecondsPerPort / run.wallS, run.instruments,
                  kPorts * kInstrumentsPerPort, run.status);
    }
  }
  return 0;
}
