// instrument-scan: every serial port at once, every address asked with the window's rules,
// the results on stdout in a form a person or a script can read.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/serial/com_name.h"
#include "platform/serial/port_map.h"
#include "platform/serial/stderr_line.h"
#include "scan/port_list.h"
#include "scan/port_scan.h"
#include "scan/program_info.h"
#include "scan/progress_line.h"
#include "scan/report_format.h"
#include "scan/scan_options.h"
#include "scan/stop_signals.h"

namespace {

std::optional<std::string_view> PortSetting() {
  const char* value = std::getenv("INSTRUMENT_SEARCH_PORTS");
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

// Whether the ports to scan come from the COM port map: all of them, or some named COMn.
bool PortsComeFromTheMap(const scan::ScanOptions& options) {
  return options.ports.empty() || std::any_of(options.ports.begin(), options.ports.end(), [](const std::string& port) {
           return serial::ComNumberOf(port, serial::kHighestMappedCom).has_value();
         });
}

// The COM port map as the window builds it, its warnings and advice said in our own name. The
// advice on an empty map (plug in an adapter, ...) is for a scan that takes its ports from it.
serial::PortMap LoadPortMap(const scan::ScanOptions& options) {
  const serial::PortMap map = serial::BuildPortMap(PortSetting(), "/sys", "/dev");
  for (const std::string& warning : map.warnings) {
    serial::WriteStderrLine(std::string(scan::kProgramName) + ": warning: " + warning);
  }
  if (!PortsComeFromTheMap(options)) return map;
  if (const auto advice = serial::AdviceForEmptyMap(map, scan::kProgramName)) serial::WriteStderrLine(*advice);
  return map;
}

// Standard output and standard error on one terminal: the table's reasons are already there.
bool TableShowsTheReasons(const scan::ScanOptions& options) {
  struct stat out {};
  struct stat err {};
  return options.format == scan::OutputFormat::kTable && ::isatty(STDOUT_FILENO) && ::isatty(STDERR_FILENO) &&
         ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

// The results on stdout; false, with the reason on stderr, when they could not all be written
// (a full disk, a closed pipe, /dev/full): results that did not arrive are no success.
bool WriteResults(const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (written) return true;
  const int error = errno != 0 ? errno : EIO;
  serial::WriteStderrLine(std::string(scan::kProgramName) +
                          ": the results could not be written to standard output: " + std::strerror(error));
  return false;
}

int EarlyExitStatus(const scan::EarlyExit& exit) {
  std::fputs(exit.text.c_str(), exit.status == 0 ? stdout : stderr);
  return exit.status;
}

// The status of a scan that a signal stopped: 128 + the signal's number, as a shell shows it.
int StatusAfterSignal(int signalNumber) {
  switch (signalNumber) {
    case SIGHUP:
      return scan::kExitHungUp;
    case SIGINT:
      return scan::kExitInterrupted;
    default:
      return scan::kExitTerminated;
  }
}

int Scan(const scan::ScanOptions& options, scan::ScanControl& control) {
  const serial::PortMap map = LoadPortMap(options);
  const std::vector<scan::PortTarget> targets = scan::BuildPortList(options.ports, map, "/dev");
  // An empty discovery has had its advice; an empty setting is the user's choice, worth a word.
  if (targets.empty() && !map.discovered) {
    serial::WriteStderrLine(std::string(scan::kProgramName) +
                            ": INSTRUMENT_SEARCH_PORTS names no port; name one there or with --port");
  }
  std::optional<scan::ProgressLine> progress;
  if (!options.quiet && ::isatty(STDERR_FILENO)) {
    progress.emplace(scan::kProgramName, control, static_cast<int>(targets.size() * options.addresses.size()));
  }
  const scan::ScanReport report = scan::RunScan(targets, options, control, scan::kProgramName);
  progress.reset();
  const bool reasonsInTheTable = TableShowsTheReasons(options);
  for (const scan::PortReport& port : report.ports) {
    if (port.status != scan::PortStatus::kSearched && !reasonsInTheTable) serial::WriteStderrLine(port.reason);
  }
  const bool written = WriteResults(scan::FormatReport(report, options.format));
  const int signalNumber = scan::CaughtStopSignal();
  if (signalNumber != 0) return StatusAfterSignal(signalNumber);
  return written ? scan::ScanExitStatus(report) : scan::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  scan::ScanControl control;
  scan::InstallStopSignals(control.stop);
  const auto parsed = scan::ParseCommandLine(argc, argv);
  if (const auto* exit = std::get_if<scan::EarlyExit>(&parsed)) return EarlyExitStatus(*exit);
  return Scan(std::get<scan::ScanOptions>(parsed), control);
}
