/*
 * Builds the status and stderr explanation for a port that was not searched to the end. Each
 * explanation goes through messages::Attributed, and all but FailedSetup include the shared
 * Progress phrase. SetOutcome copies the chosen status and reason into a port's report.
 */
#include "scan/port_outcome.h"

#include "platform/text/stderr_messages.h"
#include "protocol/line_settings.h"

namespace scan {

namespace {

// For example, Progress(3, 10) gives "after 3 of 10 addresses".
std::string Progress(int done, int total) {
  return "after " + std::to_string(done) + " of " + std::to_string(total) + " addresses";
}

}  // namespace

void SetOutcome(PortReport& report, const PortOutcome& outcome) {
  report.status = outcome.status;
  report.reason = outcome.reason;
}

// No parity and one stop bit are all a line is ever set to.
std::string LinkLine() {
  DCB settings;
  FillLinkLineSettings(settings);
  // Baud rate and byte size come from the link's settings, while "N1" is fixed text.
  return std::to_string(settings.BaudRate) + " baud " + std::to_string(settings.ByteSize) + "N1";
}

PortOutcome FailedSetup(const std::string& portName, const std::string& cause) {
  // An empty cause adds nothing; a non-empty one follows "raw" in parentheses.
  return {PortStatus::kError, messages::Attributed(portName + " cannot be set up: the device refused " + LinkLine() +
                                                   " raw" + (cause.empty() ? "" : " (" + cause + ")"))};
}

PortOutcome FailedLine(const std::string& portName, const PortLine& line, int done, int total) {
  // For example, " (read: <system reason>)", built from the call and reason stored when the fault
  // was set.
  const std::string call = " (" + line.FaultCall() + ": " + line.FaultReason() + ")";
  // Only a lost device gets kLost; every other fault kind is reported as kError.
  if (line.Fault() == LineFault::kLost) {
    return {PortStatus::kLost,
            messages::Attributed(portName + " vanished during the scan, " + Progress(done, total) + call)};
  }
  return {PortStatus::kError,
          messages::Attributed(portName + " failed during the scan, " + Progress(done, total) + call)};
}

PortOutcome NoisyLine(const std::string& portName, const std::vector<int>& noise, int done, int total) {
  // `noise` must not be empty, since its first and last addresses are read unchecked.
  return {PortStatus::kError,
          messages::Attributed(portName + " carries data that are not frames of this protocol (" +
                               std::to_string(noise.size()) + " addresses in a row, " + std::to_string(noise.front()) +
                               " to " + std::to_string(noise.back()) +
                               "): another device on the line, or another speed; given up " + Progress(done, total))};
}

PortOutcome InUse(const std::string& portName, const std::map<int, int>& polled, int done, int total) {
  std::string addresses;
  // Map order lists addresses ascending, joined by ", ". The poll counts are not printed.
  for (const auto& [address, polls] : polled) addresses += (addresses.empty() ? "" : ", ") + std::to_string(address);
  // The word is "address" only when exactly one address was polled.
  return {PortStatus::kInUse,
          messages::Attributed(portName + " is in use: another master polls this line (" +
                               (polled.size() == 1 ? "address " : "addresses ") + addresses + "), so nothing more was sent, " +
                               Progress(done, total) + "; stop the other master first, or search anyway with --force")};
}

PortOutcome StoppedPort(const std::string& portName, int done, int total) {
  return {PortStatus::kStopped, messages::Attributed(portName + " stopped " + Progress(done, total))};
}

}  // namespace scan
