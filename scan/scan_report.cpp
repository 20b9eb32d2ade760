#include "scan/scan_report.h"

#include <algorithm>

#include "scan/port_findings.h"
#include "scan/program_info.h"

namespace scan {

const char* StatusName(PortStatus status) {
  switch (status) {
    case PortStatus::kSearched:
      return "searched";
    case PortStatus::kAbsent:
      return "absent";
    case PortStatus::kBusy:
      return "busy";
    case PortStatus::kDenied:
      return "denied";
    case PortStatus::kError:
      return "error";
    case PortStatus::kLost:
      return "lost";
    case PortStatus::kStopped:
      return "stopped";
    case PortStatus::kInUse:
      return "in-use";
  }
  return "error";
}

std::vector<Answer> AnswersInAddressOrder(const PortReport& port) {
  std::vector<Answer> answers;
  for (const FoundInstrument& instrument : port.instruments)
    answers.push_back({.address = instrument.address, .instrument = &instrument});
  for (const AddressError& error : port.errors) answers.push_back({.address = error.address, .error = &error});
  std::stable_sort(answers.begin(), answers.end(),
                   [](const Answer& a, const Answer& b) { return a.address < b.address; });
  return answers;
}

namespace {

// Something sits at an address of this port: an instrument, an error reply or a frame that
// came too late for its read still came from somewhere.
bool AnyAddressAnswered(const PortReport& port) {
  return !port.instruments.empty() || !port.errors.empty() || !port.lateAnswers.empty();
}

// Absent, busy and denied ports were never opened for a search; a lost or stopped port was
// searched for a while, and so was a port given up for a line that carries no frames.
bool WasSearched(const PortReport& port) {
  return port.status == PortStatus::kSearched || port.status == PortStatus::kLost ||
         port.status == PortStatus::kStopped || port.status == PortStatus::kInUse || port.addressesDone > 0;
}

// The line of this port is not sound, or it went away partway.
bool IsFaulty(const PortReport& port) {
  return port.status == PortStatus::kLost || port.status == PortStatus::kInUse || HasFault(port.findings);
}

}  // namespace

int ScanExitStatus(const ScanReport& report) {
  if (std::none_of(report.ports.begin(), report.ports.end(), WasSearched)) return kExitUsage;
  if (std::any_of(report.ports.begin(), report.ports.end(), IsFaulty)) return kExitFault;
  if (report.changes && !report.changes->empty()) return kExitChanged;
  if (std::any_of(report.ports.begin(), report.ports.end(), AnyAddressAnswered)) return kExitFound;
  return kExitNothingFound;
}

}  // namespace scan
