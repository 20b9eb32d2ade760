/*
 * Writes a scan's results exactly once, from whichever of two writers claims first: WriteAtEnd
 * with the scan's own report, or WriteGathered with what the ports have gathered so far, every
 * unfinished port marked stopped. Both hold the mutex while they check and set the claimed flag in
 * Claim, so only one of them writes. Claiming also ends the progress line, and ShowProgress after
 * a claim starts none. Whichever report is written carries the problems noted earlier and, with a
 * baseline, its differences from it.
 */
#include "scan/scan_output.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/text/stderr_messages.h"
#include "scan/port_outcome.h"
#include "scan/program_info.h"
#include "scan/report_format.h"
#include "scan/result_file.h"
#include "scan/standard_streams.h"
#include "scan/stop_signals.h"
#include "scan/system_ports.h"

namespace scan {

namespace {

// The other writer has the results and ends the program once they are out.
[[noreturn]] void WaitForTheEnd() {
  // Sleeps in hour-long steps so the call never returns; the writer that claimed ends the program.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// A port its thread has not finished: what it had shown, stopped there.
PortReport StoppedHere(PortReport port, int total) {
  // Keeps what the port had found and marks it stopped after the addressesDone it had asked out of
  // `total`.
  SetOutcome(port, StoppedPort(PortNameOf(port), port.addressesDone, total));
  return port;
}

}  // namespace

ScanOutput::ScanOutput(const ScanOptions& options, const ScanControl& control, std::optional<Baseline> baseline)
    : options_(options), control_(control), baseline_(std::move(baseline)) {}

void ScanOutput::ShowProgress(int total) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!claimed_) progress_.emplace(control_, total);
}

void ScanOutput::NoteProblems(std::vector<std::string> problems) {
  const std::lock_guard<std::mutex> lock(mutex_);
  problems_ = std::move(problems);
}

int ScanOutput::WriteAtEnd(ScanReport report) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!Claim()) {
    // Releases the mutex before sleeping forever, so later calls that take it do not block for
    // good.
    lock.unlock();
    WaitForTheEnd();
  }
  report.problems = problems_;
  if (baseline_) report.changes = Compare(*baseline_, report);
  const bool written = Write(report);
  // A stop signal's status takes precedence over the report's, even when writing failed.
  if (const int stopped = StatusAfterStop()) return stopped;
  // Results that could not all be written give kExitUsage, whatever the scan found.
  return written ? ScanExitStatus(report) : kExitUsage;
}

bool ScanOutput::WriteGathered() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!Claim()) return false;
  const int total = static_cast<int>(options_.addresses.size());
  ScanReport report;
  for (const GatheredResults::Port& port : control_.gathered.Copy()) {
    // Finished ports keep their own report; each other port becomes stopped where it was.
    report.ports.push_back(port.finished ? port.report : StoppedHere(port.report, total));
  }
  report.problems = problems_;
  report.elapsedMs = control_.gathered.Elapsed().count();
  report.finishedAt = std::chrono::system_clock::now();
  if (baseline_) report.changes = Compare(*baseline_, report);
  // Write's result is not returned: true here means only that this call claimed the writing.
  Write(report);
  return true;
}

bool ScanOutput::Claim() {
  if (claimed_) return false;
  claimed_ = true;
  // Resetting progress_ ends the progress line before any results are printed.
  progress_.reset();
  return true;
}

bool ScanOutput::Write(const ScanReport& report) const {
  // Standard output and standard error on one terminal: the table's reasons are already there.
  const bool reasonsInTheTable = options_.format == OutputFormat::kTable && StdoutAndStderrShareATerminal();
  for (const PortReport& port : report.ports) {
    for (const std::string& warning : port.warnings) messages::WriteLine(warning);
    if (port.status != PortStatus::kSearched && !reasonsInTheTable) messages::WriteLine(port.reason);
  }
  return WriteEveryOutput(options_, [&report](OutputFormat format) { return FormatReport(report, format); });
}

bool WriteEveryOutput(const ScanOptions& options, const std::function<std::string(OutputFormat)>& write) {
  if (options.outputs.empty()) return WriteResults(write(options.format), std::nullopt);
  bool all = true;
  // The call comes before `&& all` so that every file is tried: with three outputs and the first
  // failing, the other two are still written and the result is false.
  for (const OutputFile& file : options.outputs) all = WriteResults(write(file.format), file.path) && all;
  return all;
}

bool WriteResults(const std::string& text, const std::optional<std::string>& output) {
  if (output) {
    const std::optional<std::string> failure = ReplaceWithText(*output, text);
    if (!failure) return true;
    messages::Say("the results could not be written to " + *output + ": " + *failure + "; nothing was written there");
    return false;
  }
  // Cleared first so that a failure that sets no errno is reported as EIO, not as an older error.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (written) return true;
  const int error = errno != 0 ? errno : EIO;
  messages::Say(std::string("the results could not be written to standard output: ") + std::strerror(error));
  return false;
}

}  // namespace scan
