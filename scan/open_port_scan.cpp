/*
 * Runs the address sweep over an open port and turns how it ended into the report: the line's echo
 * mode, findings when the sweep saw enough, an outcome when it did not finish, and a warning where
 * echo stayed undecided. When a counter reader is given, the driver's line counters are read
 * before and after the sweep, so only the sweep's own counts reach the line's evidence. Findings
 * are worked out before the outcome is set, and the echo warning is added only while the report
 * still stands as searched.
 */
#include "scan/open_port_scan.h"

#include <optional>
#include <string>

#include "platform/text/stderr_messages.h"
#include "scan/address_sweep.h"
#include "scan/port_findings.h"
#include "scan/port_line.h"
#include "scan/port_outcome.h"

namespace scan {

namespace {

std::string EchoUndecidedWarning(const std::string& portName, int address) {
  return messages::Attributed(
      "warning: " + portName + ": whether the line echoes cannot be told from address " + std::to_string(address) +
      " alone: its reads brought back only its own request, which an echoing line returns and an instrument may "
      "also send as its reply, so no instrument is reported there; name the mode with --echo on or --echo off");
}

// What the port's findings rest on: everything the line saw, but the frames that failed in the
// --quality asks, which --min-quality alone judges.
LineEvidence FindingEvidence(const PortLine& line, const SweepEnd& end) {
  LineEvidence evidence = line.Evidence();
  if (end.beforeQuality) {
    evidence.badFrames = end.beforeQuality->badFrames;
    evidence.junkAddresses = end.beforeQuality->junkAddresses;
  }
  return evidence;
}

}  // namespace

void ScanOpenPort(PortReport& report, PortIo& io, const std::string& portName, const ScanOptions& options,
                  ScanControl& control, const std::function<serial::LineCounters()>& readCounters) {
  PortLine line(io, control.stop, options.echo);
  line.Force(options.force);
  const int total = static_cast<int>(options.addresses.size());
  // Without a counter reader, `before` is a default LineCounters and no counts are noted after the
  // sweep.
  const serial::LineCounters before = readCounters ? readCounters() : serial::LineCounters{};
  const SweepEnd end = AddressSweep(report, line, options, control).Run();
  // Only the difference across the sweep is noted, so counts the driver held from earlier use of
  // the port stay out of the evidence.
  if (readCounters) line.NoteCounters(serial::CountsBetween(before, readCounters()));
  report.echo = line.Echoes();
  // A line given up as noisy or left to another master showed enough; a sweep cut short by a
  // fault or a stop did not.
  if (end.noisy || line.Yielded() || (line.Fault() == LineFault::kNone && report.addressesDone == total)) {
    report.findings = PortFindings(FindingEvidence(line, end), report.lateAnswers, options.timeoutMs,
                                   report.instruments, options.minQuality);
  }
  // The branches go by precedence: a yielded line before noise, noise before a fault, a fault
  // before a short count; a sweep that reached every address without a fault keeps its status as
  // it was.
  if (line.Yielded()) {
    SetOutcome(report, InUse(portName, line.Evidence().polled, report.addressesDone, total));
  } else if (end.noisy) {
    SetOutcome(report, NoisyLine(portName, end.noiseAddresses, report.addressesDone, total));
  } else if (line.Fault() != LineFault::kNone) {
    SetOutcome(report, FailedLine(portName, line, report.addressesDone, total));
  } else if (report.addressesDone < total) {
    SetOutcome(report, StoppedPort(portName, report.addressesDone, total));
  }
  const std::optional<int> undecided = line.UndecidedAddress();
  // The warning goes only to a report still searched, so a port already explained by one of the
  // outcomes above gets no echo warning.
  if (undecided && report.status == PortStatus::kSearched) {
    report.echoUndecided = true;
    report.warnings.push_back(EchoUndecidedWarning(portName, *undecided));
  }
}

}  // namespace scan
