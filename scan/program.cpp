// instrument-scan: every serial port at once, every address asked with the window's rules,
// the results on stdout in a form a person or a script can read.
#include "scan/program.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/text/stderr_messages.h"
#include "scan/baseline.h"
#include "scan/latency_advice.h"
#include "scan/monitor.h"
#include "scan/program_info.h"
#include "scan/report_format.h"
#include "scan/scan_options.h"
#include "scan/scan_output.h"
#include "scan/second_stop.h"
#include "scan/standard_streams.h"
#include "scan/stop_signals.h"
#include "scan/system_ports.h"

namespace scan {

namespace {

int EarlyExitStatus(const EarlyExit& exit) {
  std::FILE* stream = exit.status == 0 ? stdout : stderr;
  std::fputs(exit.text.c_str(), stream);
  std::fflush(stream);
  return exit.status;
}

// --list: the ports as a search would find them, nothing opened; a usage error when there is none.
// Problems go to standard error only.
int List(const ScanOptions& options) {
  const SystemPorts system = FindSystemPorts(options.ports);
  std::vector<PortReport> ports;
  for (const PortTarget& target : system.targets) ports.push_back(ReportOf(target));
  if (!WriteEveryOutput(options, [&ports](OutputFormat format) { return FormatPortList(ports, format); })) {
    return kExitUsage;
  }
  return ports.empty() ? kExitUsage : 0;
}

// --monitor: every port opened as a scan opens it, only read, until a stop or --duration; a
// port that cannot be opened says why on standard error. 2 when none could be.
int Monitor(const ScanOptions& options, ScanControl& control) {
  const SystemPorts system = FindSystemPorts(options.ports);
  const auto start = std::chrono::steady_clock::now();
  const auto until = options.durationSeconds > 0 ? start + std::chrono::seconds(options.durationSeconds)
                                                 : std::chrono::steady_clock::time_point::max();
  MonitorOutput output(options.format, start, StdoutIsAFile() ? LineFlush::kBuffered : LineFlush::kEach);
  // A second stop ends the program at once, with every line heard so far written.
  const SecondStopWriter atSecondStop([&output] {
    output.Flush();
    return true;
  });
  const ScanReport report = RunScan(system.targets, options, control, [&](const PortTarget& target, PortReport& port) {
    WithSystemPort(target, port, options, control,
                   [&](PortIo& io, const std::string&, const std::function<serial::LineCounters()>& counters) {
                     MonitorOpenPort(io, PortLabel(port), control.stop, until, output, counters);
                   });
  });
  output.Flush();
  bool listened = false;
  for (const PortReport& port : report.ports) {
    if (port.status == PortStatus::kSearched) {
      listened = true;
    } else {
      messages::WriteLine(port.reason);
    }
  }
  if (const int stopped = StatusAfterStop()) return stopped;
  return listened ? kExitFound : kExitUsage;
}

// The results go out once, at the scan's end or at a second stop (scan_output.h), which the
// writer is named for before anything else, so that no stop finds a scan without it.
int Scan(const ScanOptions& options, ScanControl& control) {
  std::optional<Baseline> baseline;
  if (options.compare) {
    // Read first: a baseline that is not one fails before the ports are searched in vain.
    auto read = ReadBaseline(*options.compare);
    if (const auto* problem = std::get_if<std::string>(&read)) {
      messages::Say(*problem);
      return kExitUsage;
    }
    baseline = std::move(std::get<Baseline>(read));
  }
  ScanOutput output(options, control, std::move(baseline));
  const SecondStopWriter atSecondStop([&output] { return output.WriteGathered(); });
  const SystemPorts system = FindSystemPorts(options.ports);
  const std::vector<PortTarget>& targets = system.targets;
  output.NoteProblems(system.problems);
  for (const std::string& advice : LatencyAdvice(targets, options.timeoutMs)) messages::Say(advice);
  if (!options.quiet && StderrShowsProgress()) {
    output.ShowProgress(static_cast<int>(targets.size() * options.addresses.size()));
  }
  ScanReport report = RunScan(targets, options, control, [&](const PortTarget& target, PortReport& port) {
    ScanSystemPort(target, port, options, control);
  });
  return output.WriteAtEnd(std::move(report));
}

}  // namespace

int RunProgram(int argc, const char* const* argv, ScanControl& control) {
  messages::SetProgramName(kProgramName);
  const auto parsed = ParseCommandLine(argc, argv);
  if (const auto* exit = std::get_if<EarlyExit>(&parsed)) return EarlyExitStatus(*exit);
  const ScanOptions& options = std::get<ScanOptions>(parsed);
  if (options.list) return List(options);
  return options.monitor ? Monitor(options, control) : Scan(options, control);
}

}  // namespace scan
