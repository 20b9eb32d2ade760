// instrument-scan --monitor on 8 simulated ports, each line kept full by a second master at
// 9600 baud (requests and replies back to back, paced at the line's speed): the CPU the
// program takes (a child process; the simulator serves from a thread of this one), as seconds
// of user and system time and as a share of one core, once with its output on a file and once
// into a pipe that this program reads. Prints the load the simulator put on each line and the
// frames the program printed, which vary from run to run: on a line without pauses a monitor
// that starts in the middle of a frame reads runs of other bytes, 200 ms each, until one ends
// where a frame begins. Passes or fails nothing.
//
//   bench_monitor [seconds per run, default 10] [program, default the instrument-scan built here]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/instrument-sim/reply_plan.h"
#include "tools/instrument-sim/scenario_parser.h"
#include "tools/instrument-sim/simulator.h"

extern char** environ;

namespace {

constexpr int kPorts = 8;

// Each port's master asks address 1 for its name as soon as the exchange before is over; the
// instrument there answers at once.
std::string Scenario() {
  std::string text = "pace line\n";
  for (int com = 1; com <= kPorts; ++com) {
    text += "port " + std::to_string(com) + "\nmaster addresses 1 interval 1\ndelay 0\naddress 1 name ZRN101\n";
  }
  return text;
}

// The bytes the simulator put on each line, requests and replies.
struct LineLoad {
  std::array<std::atomic<long long>, kPorts + 1> bytes{};

  void Note(const sim::Event& event) {
    if (event.com < 1 || event.com > kPorts) return;
    if (event.kind == sim::Event::Kind::kRequest || event.kind == sim::Event::Kind::kReplyDone) {
      bytes[static_cast<std::size_t>(event.com)] += static_cast<long long>(event.bytes.size());
    }
  }
  long long Total() const {
    long long total = 0;
    for (const auto& port : bytes) total += port.load();
    return total;
  }
};

struct Run {
  double wallS = 0;
  double userS = 0;
  double systemS = 0;
  long long frames = 0;
  long long byteRuns = 0;
  int status = -1;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

void CountLine(const std::string& line, Run& run) {
  run.frames += line.find("\"kind\":\"frame\"") != std::string::npos;
  run.byteRuns += line.find("\"kind\":\"bytes\"") != std::string::npos;
}

// Runs the monitor for `seconds` with its JSON lines on a file, or into a pipe read here line
// by line as a consumer such as grep reads them.
Run RunMonitor(const char* program, int seconds, bool intoPipe) {
  const std::string file = "/tmp/bench_monitor_" + std::to_string(::getpid()) + ".jsonl";
  int pipeEnds[2] = {-1, -1};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (intoPipe) {
    if (::pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_adddup2(&files, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&files, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&files, pipeEnds[1]);
  } else {
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  const std::string duration = std::to_string(seconds);
  std::vector<char*> argv{const_cast<char*>(program),
                          const_cast<char*>("--monitor"),
                          const_cast<char*>("--format"),
                          const_cast<char*>("json"),
                          const_cast<char*>("--duration"),
                          const_cast<char*>(duration.c_str()),
                          nullptr};
  Run run;
  const auto began = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program, &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (intoPipe) ::close(pipeEnds[1]);
  if (spawned != 0) {
    if (intoPipe) ::close(pipeEnds[0]);
    return run;
  }
  if (intoPipe) {
    std::FILE* lines = ::fdopen(pipeEnds[0], "r");
    char* line = nullptr;
    std::size_t capacity = 0;
    while (::getline(&line, &capacity, lines) > 0) CountLine(line, run);
    std::free(line);
    std::fclose(lines);
  }
  int waited = 0;
  rusage usage{};
  ::wait4(child, &waited, 0, &usage);
  run.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  run.userS = Seconds(usage.ru_utime);
  run.systemS = Seconds(usage.ru_stime);
  run.status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
  if (!intoPipe) {
    std::ifstream written(file);
    for (std::string line; std::getline(written, line);) CountLine(line, run);
    ::unlink(file.c_str());
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const char* program = argc > 2 ? argv[2] : IS_SCAN_PROGRAM;
  std::string error;
  const auto scenario = sim::ParseScenario(Scenario(), &error);
  if (!scenario) {
    std::fprintf(stderr, "bench_monitor: %s\n", error.c_str());
    return 1;
  }
  LineLoad load;
  sim::Simulator simulator(*scenario, [&load](const sim::Event& event) { load.Note(event); });
  setenv("INSTRUMENT_SEARCH_PORTS", simulator.PortMap().c_str(), 1);
  const double lineBytesPerS = 1000.0 / std::chrono::duration<double, std::milli>(sim::kByteTime).count();
  std::printf(
      "%s --monitor --format json --duration %d\non %d simulated ports; on each a second master "
      "polls address 1 (8-byte request, 14-byte reply) back to\nback at 9600 baud: a full line carries %.0f B/s.\n\n",
      program, seconds, kPorts, lineBytesPerS);
  std::printf("%-8s %8s %8s %8s %8s %8s %12s %9s %6s\n", "output", "wall s", "user s", "system s", "% core", "frames",
              "frames/s", "B/s/port", "exit");
  for (const bool intoPipe : {false, true}) {
    const long long before = load.Total();
    const Run run = RunMonitor(program, seconds, intoPipe);
    const double bytesPerPort = static_cast<double>(load.Total() - before) / kPorts / run.wallS;
    std::printf("%-8s %8.2f %8.3f %8.3f %8.2f %8lld %12.0f %9.0f %6d\n", intoPipe ? "pipe" : "file", run.wallS,
                run.userS, run.systemS, (run.userS + run.systemS) / run.wallS * 100, run.frames,
                static_cast<double>(run.frames) / run.wallS, bytesPerPort, run.status);
    if (run.byteRuns > 0) std::printf("         %lld runs of bytes that formed no frame\n", run.byteRuns);
  }
  return 0;
}
