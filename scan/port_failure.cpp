/*
 * Builds each PortOutcome that explains why a port was not searched: a status and one line of text
 * that starts with the program's name and usually the device's name. Open failures get their
 * status from StatusOf and their text from the serial layer's explanation. The setup, line, noise
 * and stop outcomes compose their own text, with the done-of-total progress where the sweep had
 * begun.
 */
#include "scan/port_failure.h"

#include <cstring>

#include "platform/serial/open_diagnostics.h"
#include "protocol/line_settings.h"

namespace scan {

namespace {

// Example: done 12 and total 247 give "after 12 of 247 addresses".
std::string Progress(int done, int total) {
  return "after " + std::to_string(done) + " of " + std::to_string(total) + " addresses";
}

// Busy, a stale mark and the program's own terminal all count as busy; kNone and every failure not
// named above fall through to kError.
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
      break;
  }
  return PortStatus::kError;
}

}  // namespace

PortOutcome UnmappedPort(const std::string& programName, int com) {
  return {PortStatus::kAbsent, programName + ": COM" + std::to_string(com) +
                                   " is not in the COM port map; name its device with --port or "
                                   "INSTRUMENT_SEARCH_PORTS"};
}

PortOutcome FailedOpen(const std::string& programName, const PortTarget& target, const serial::OpenedTerminal& opened) {
  const auto node = serial::ExamineNode(target.device);
  // Where the explanation for the target's own origin comes back empty, it is asked again as if
  // the device had been named on the command line, so a failed open still gets a reason.
  std::string reason = serial::ExplainOpenFailure(programName, target.com, target.device, opened, node, target.origin);
  if (reason.empty()) {
    reason = serial::ExplainOpenFailure(programName, target.com, target.device, opened, node,
                                        serial::Mapping::kNamedOnCommandLine);
  }
  return {StatusOf(opened.failure), reason};
}

// "9600 baud 8N1": the line every exchange uses, as the link's settings give it. No parity and
// one stop bit are all a line is ever set to (ConfigureRawLine offers nothing else).
std::string LinkLine() {
  DCB settings;
  FillLinkLineSettings(settings);
  // Composes the text from the settings' baud rate and byte size, with "N1" fixed; for 9600 and 8
  // it reads "9600 baud 8N1".
  return std::to_string(settings.BaudRate) + " baud " + std::to_string(settings.ByteSize) + "N1";
}

PortOutcome FailedSetup(const std::string& programName, const PortTarget& target) {
  return {PortStatus::kError, programName + ": " + serial::DeviceName(target.com, target.device) +
                                  " cannot be set up: the device refused " + LinkLine() + " raw"};
}

PortOutcome FailedLine(const std::string& programName, const PortTarget& target, const PortLine& line, int done,
                       int total) {
  // Only a lost device gets kLost and "vanished"; any other fault is kError and "failed". Both
  // name the call that failed and the system's text for its error number.
  if (line.Fault() == LineFault::kLost) {
    return {PortStatus::kLost, programName + ": " + serial::DeviceName(target.com, target.device) +
                                   " vanished during the scan, " + Progress(done, total) + " (" + line.FaultCall() +
                                   ": " + std::strerror(line.FaultError()) + ")"};
  }
  return {PortStatus::kError, programName + ": " + serial::DeviceName(target.com, target.device) +
                                  " failed during the scan, " + Progress(done, total) + " (" + line.FaultCall() + ": " +
                                  std::strerror(line.FaultError()) + ")"};
}

PortOutcome NoisyLine(const std::string& programName, const PortTarget& target, const std::vector<int>& noise, int done,
                      int total) {
  // Reads noise.front() and noise.back(), so `noise` must hold at least one address; its size is
  // the count of addresses in a row.
  return {PortStatus::kError, programName + ": " + serial::DeviceName(target.com, target.device) +
                                  " carries data that are not frames of this protocol (" +
                                  std::to_string(noise.size()) + " addresses in a row, " +
                                  std::to_string(noise.front()) + " to " + std::to_string(noise.back()) +
                                  "): another device on the line, or another speed; given up " + Progress(done, total)};
}

PortOutcome StoppedPort(const std::string& programName, const PortTarget& target, int done, int total) {
  return {PortStatus::kStopped,
          programName + ": " + serial::DeviceName(target.com, target.device) + " stopped " + Progress(done, total)};
}

}  // namespace scan
