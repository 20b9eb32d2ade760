// instrument-sim: simulated instruments on pseudo-terminals (or real ports) for trying the
// program without hardware. Prints the port paths and a ready line with the value for
// INSTRUMENT_SEARCH_PORTS, logs the traffic on standard error and runs until interrupted.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/instrument-sim/scenario_parser.h"
#include "tools/instrument-sim/simulator.h"

namespace {

constexpr const char* kUsage =
    "usage: instrument-sim [-q] [--echo] [-e LINE]... [SCENARIO-FILE]...\n"
    "  SCENARIO-FILE  scenario lines from a file\n"
    "  -e LINE        one scenario line, e.g. -e 'address 5 name ZRN101'\n"
    "  -q             do not log requests and replies on standard error\n"
    "  --echo         every port returns each byte it receives before replying (a two-wire\n"
    "                 RS-485 adapter with local echo), as the scenario line echo does\n"
    "Files and lines apply in the order given. See docs/simulator.md.\n";

struct Options {
  bool quiet = false;
  sim::Scenario scenario;
};

// Reads in binary mode so the scenario text arrives byte for byte. It fails only when the file
// cannot be opened.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream contents;
  contents << file.rdbuf();
  text = contents.str();
  return true;
}

// Exit status when the command line is wrong: 2; nothing when it is right.
std::optional<int> ParseArguments(int argc, char** argv, Options& options) {
  // One parser takes every -e line and file, so they apply in command-line order. The -e lines are
  // numbered 1, 2 and so on.
  sim::ScenarioParser parser;
  int lineOption = 0;
  bool echo = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      // Help returns 0, so main exits successfully without starting the simulator.
      return 0;
    } else if (arg == "-q") {
      options.quiet = true;
    } else if (arg == "--echo") {
      echo = true;
    } else if (arg == "-e") {
      if (i + 1 == argc) {
        std::cerr << "instrument-sim: -e needs a scenario line\n" << kUsage;
        return 2;
      }
      // A rejected line stops the reading of further arguments. The problem is then reported after
      // Finish through Error below.
      if (!parser.AddLine(argv[++i], "-e", ++lineOption)) break;
    } else if (!arg.empty() && arg.front() == '-') {
      std::cerr << "instrument-sim: unknown option " << arg << "\n" << kUsage;
      return 2;
    } else {
      std::string text;
      if (!ReadFile(std::string(arg), text)) {
        std::cerr << "instrument-sim: cannot read " << arg << "\n";
        return 2;
      }
      if (!parser.AddText(text, std::string(arg))) break;
    }
  }
  std::optional<sim::Scenario> scenario = parser.Finish();
  if (!scenario) {
    std::cerr << "instrument-sim: " << parser.Error() << "\n";
    return 2;
  }
  options.scenario = std::move(*scenario);
  // --echo switches echo on for every port but never switches off echo that a scenario asked for.
  for (sim::PortSetup& port : options.scenario.ports) port.echo = port.echo || echo;
  return std::nullopt;
}

// Renders bytes as spaced upper-case hex; for example, {0x00, 0x1F} gives "00 1F".
std::string Hex(const sim::Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// Lists only the counters above zero, each with a leading space. For example, framing 2 and breaks
// 1 give " framing 2 break 1"; the result is empty when none are set.
std::string Counters(const sim::LineCounters& counters) {
  std::string text;
  for (const auto& [name, count] : {std::pair<const char*, long>{"framing", counters.framing},
                                    {"parity", counters.parity},
                                    {"overrun", counters.overrun},
                                    {"break", counters.breaks}}) {
    if (count > 0) text += std::string(" ") + name + " " + std::to_string(count);
  }
  return text;
}

void LogEvent(const sim::Event& event) {
  // The port's own master's traffic is marked, so it stands apart from the program's.
  const std::string port = "COM" + std::to_string(event.com) + (event.foreign ? " master" : "");
  switch (event.kind) {
    case sim::Event::Kind::kRequest:
      std::cerr << port << " request " << Hex(event.bytes) << std::endl;
      break;
    case sim::Event::Kind::kReplyDone:
      // An empty reply frame is logged as "no reply".
      std::cerr << port << (event.bytes.empty() ? " no reply" : " reply   " + Hex(event.bytes)) << std::endl;
      break;
    case sim::Event::Kind::kLineErrors:
      std::cerr << port << " errors" << Counters(event.counters) << std::endl;
      break;
    case sim::Event::Kind::kHungUp:
      std::cerr << port << " hung up" << std::endl;
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // A status means exit now: 0 after help, 2 on a bad command line or scenario.
  if (const std::optional<int> status = ParseArguments(argc, argv, options)) return *status;

  // Blocked before the serving thread starts, so that only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  // Threads created later inherit this mask.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    // With -q the simulator gets a default-constructed EventSink in place of LogEvent.
    sim::Simulator simulator(options.scenario, options.quiet ? sim::EventSink() : sim::EventSink(LogEvent));
    for (const sim::PortSetup& port : options.scenario.ports) {
      std::cout << "COM" << port.com << ' ' << simulator.PathOf(port.com) << '\n';
    }
    // std::endl flushes, so whoever waits on standard output sees the ready line at once.
    std::cout << "ready INSTRUMENT_SEARCH_PORTS=\"" << simulator.PortMap() << '"' << std::endl;
    int signal = 0;
    // Blocks until SIGINT, SIGTERM or SIGHUP arrives. Leaving the try block then destroys the
    // simulator before exiting with 0.
    sigwait(&stopSignals, &signal);
  } catch (const std::exception& e) {
    std::cerr << "instrument-sim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
