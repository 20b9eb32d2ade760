// instrument-scan: every serial port at once, every address asked with the window's rules,
// the results on stdout in a form a person or a script can read.
#include "scan/program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <variant>

#include "platform/serial/stderr_line.h"
#include "scan/latency_advice.h"
#include "scan/program_info.h"
#include "scan/progress_line.h"
#include "scan/report_format.h"
#include "scan/scan_options.h"
#include "scan/standard_streams.h"
#include "scan/stop_signals.h"
#include "scan/system_ports.h"

namespace scan {

namespace {

// The results on stdout; false, with the reason on stderr, when they could not all be written
// (a full disk, a closed pipe, /dev/full): results that did not arrive are no success.
bool WriteResults(const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (written) return true;
  const int error = errno != 0 ? errno : EIO;
  serial::WriteStderrLine(std::string(kProgramName) +
                          ": the results could not be written to standard output: " + std::strerror(error));
  return false;
}

int EarlyExitStatus(const EarlyExit& exit) {
  std::FILE* stream = exit.status == 0 ? stdout : stderr;
  std::fputs(exit.text.c_str(), stream);
  std::fflush(stream);
  return exit.status;
}

// --list: the ports as a search would find them, nothing opened; a usage error when there is none.
// Problems go to standard error only.
int List(const ScanOptions& options) {
  const SystemPorts system = FindSystemPorts(options.ports, kProgramName);
  std::vector<PortReport> ports;
  for (const PortTarget& target : system.targets) ports.push_back(ReportOf(target));
  if (!WriteResults(FormatPortList(ports, options.format))) return kExitUsage;
  return ports.empty() ? kExitUsage : 0;
}

int Scan(const ScanOptions& options, ScanControl& control) {
  const std::string programName = kProgramName;
  const SystemPorts system = FindSystemPorts(options.ports, programName);
  const std::vector<PortTarget>& targets = system.targets;
  for (const std::string& line : LatencyAdvice(targets, options.timeoutMs, programName)) serial::WriteStderrLine(line);
  std::optional<ProgressLine> progress;
  if (!options.quiet && StderrShowsProgress()) {
    progress.emplace(programName, control, static_cast<int>(targets.size() * options.addresses.size()));
  }
  ScanReport report = RunScan(targets, options, control, [&](const PortTarget& target, PortReport& port) {
    ScanSystemPort(target, port, options, control, programName);
  });
  report.problems = system.problems;
  progress.reset();
  // Standard output and standard error on one terminal: the table's reasons are already there.
  const bool reasonsInTheTable = options.format == OutputFormat::kTable && StdoutAndStderrShareATerminal();
  for (const PortReport& port : report.ports) {
    if (port.status != PortStatus::kSearched && !reasonsInTheTable) serial::WriteStderrLine(port.reason);
    for (const std::string& warning : port.warnings) serial::WriteStderrLine(warning);
  }
  const bool written = WriteResults(FormatReport(report, options.format));
  if (const int stopped = StatusAfterStop()) return stopped;
  return written ? ScanExitStatus(report) : kExitUsage;
}

}  // namespace

int RunProgram(int argc, const char* const* argv, ScanControl& control) {
  const auto parsed = ParseCommandLine(argc, argv);
  if (const auto* exit = std::get_if<EarlyExit>(&parsed)) return EarlyExitStatus(*exit);
  const ScanOptions& options = std::get<ScanOptions>(parsed);
  return options.list ? List(options) : Scan(options, control);
}

}  // namespace scan
