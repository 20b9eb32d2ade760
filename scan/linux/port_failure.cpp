/*
 * Turns a failed open into the scan's port status and an explanation that starts with the
 * program's name. StatusOf folds the serial layer's many open failures into the few statuses a
 * report shows.
 */
#include "scan/linux/port_failure.h"

#include "platform/port_advice/modem_manager_advice.h"
#include "platform/port_advice/open_diagnostics.h"
#include "platform/text/stderr_messages.h"

namespace scan {

namespace {

PortStatus StatusOf(serial::OpenFailure failure) {
  switch (failure) {
    case serial::OpenFailure::kAbsent:
      return PortStatus::kAbsent;
    case serial::OpenFailure::kBusy:
    case serial::OpenFailure::kStaleMark:
    case serial::OpenFailure::kOwnTerminal:  // in use: by the session this program runs in
      return PortStatus::kBusy;
    case serial::OpenFailure::kDenied:
      return PortStatus::kDenied;
    case serial::OpenFailure::kNone:
    case serial::OpenFailure::kNotTerminal:
    case serial::OpenFailure::kNotSerialPort:
    case serial::OpenFailure::kOther:
      // Any failure not listed above, kNone included, is reported as kError.
      break;
  }
  return PortStatus::kError;
}

}  // namespace

PortOutcome UnmappedPort(int com) {
  return {PortStatus::kAbsent, messages::Attributed("COM" + std::to_string(com) +
                                                    " is not in the COM port map; name its device with --port or "
                                                    "INSTRUMENT_SEARCH_PORTS")};
}

PortOutcome FailedOpen(const PortTarget& target, const serial::OpenedTerminal& opened) {
  const auto node = serial::ExamineNode(target.device);
  const bool modemManager = serial::ModemManagerMayHold(opened);
  std::string reason =
      serial::ExplainOpenFailure(target.com, target.device, opened, node, target.origin, target.usb, modemManager);
  // ExplainOpenFailure returns nothing for cases the window keeps quiet about, such as a
  // discovered device that is absent. Asking again as if the port had been named on the command
  // line gives the scan a reason to report for that port as well.
  if (reason.empty()) {
    reason = serial::ExplainOpenFailure(target.com, target.device, opened, node, serial::Mapping::kNamedOnCommandLine,
                                        target.usb, modemManager);
  }
  return {StatusOf(opened.failure), messages::Attributed(reason)};
}

}  // namespace scan
