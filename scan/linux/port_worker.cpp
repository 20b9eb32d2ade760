#include "scan/linux/port_worker.h"

#include <algorithm>

#include "platform/port_advice/open_diagnostics.h"
#include "platform/serial/modem_lines.h"
#include "platform/serial/terminal_device.h"
#include "platform/text/stderr_messages.h"
#include "protocol/line_settings.h"
#include "scan/linux/descriptor_io.h"
#include "scan/linux/port_failure.h"
#include "scan/linux/port_marks.h"
#include "scan/open_port_scan.h"
#include "scan/port_wait.h"
#include "scan/system_ports.h"

namespace scan {

namespace {

// Closes the port whichever way the scan of it ends; its mark is on the list a process that
// must end at once lifts.
class OpenPort {
 public:
  explicit OpenPort(const serial::OpenedTerminal& opened) : opened_(opened) {
    if (opened_.markedExclusive) RememberMarkedPort(opened_.fd);
  }
  ~OpenPort() {
    if (opened_.markedExclusive) ForgetMarkedPort(opened_.fd);
    serial::CloseTerminal(opened_);
  }
  OpenPort(const OpenPort&) = delete;
  OpenPort& operator=(const OpenPort&) = delete;
  int Fd() const { return opened_.fd; }

 private:
  serial::OpenedTerminal opened_;
};

// What a moment can mend: a device not there yet, its permissions not set yet, another
// program (ModemManager's probe) still at it; also an exclusive mark whose holder this user
// cannot see, as another user's program (ModemManager's open sets one) holds it as long as
// it has the port open.
bool MayOpenLater(const serial::OpenedTerminal& opened) {
  switch (opened.failure) {
    case serial::OpenFailure::kAbsent:
    case serial::OpenFailure::kDenied:
    case serial::OpenFailure::kBusy:
      return true;
    case serial::OpenFailure::kStaleMark:
      return opened.holdersUnseen;
    default:
      return false;
  }
}

// Once each, however often --wait tries the port again.
void NoteWarnings(PortReport& report, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) {
    const std::string line = messages::Attributed("warning: " + warning);
    if (std::find(report.warnings.begin(), report.warnings.end(), line) == report.warnings.end()) {
      report.warnings.push_back(line);
    }
  }
}

}  // namespace

void ScanPort(const PortTarget& target, PortReport& report, const ScanOptions& options, ScanControl& control,
              const LineAccess& access) {
  if (target.device.empty()) return SetOutcome(report, UnmappedPort(target.com.value_or(0)));
  const auto open = [&] {
    serial::OpenedTerminal opened =
        serial::OpenTerminalExclusively(target.device, access.lockDirectories, access.devRoot);
    NoteWarnings(report, opened.warnings);
    return opened;
  };
  serial::OpenedTerminal opened = open();
  for (PortWait wait(options, control); opened.fd < 0 && MayOpenLater(opened) && wait.NextTry();) {
    opened = open();
  }
  if (opened.fd < 0 && control.stop) {
    return SetOutcome(report, StoppedPort(serial::DeviceName(target.com, target.device), 0,
                                          static_cast<int>(options.addresses.size())));
  }
  if (opened.fd < 0) return SetOutcome(report, FailedOpen(target, opened));
  const OpenPort port(opened);
  const std::string portName = serial::DeviceName(target.com, target.device, target.usb);
  DCB settings;
  FillLinkLineSettings(settings);
  if (!serial::ConfigureRawLine(port.Fd(), settings, serial::SystemModemLines())) {
    return SetOutcome(report, FailedSetup(portName, ""));
  }
  DescriptorIo io(port.Fd());
  ScanOpenPort(report, io, portName, options, control);
}

std::string PortNameOf(const PortReport& port) { return serial::DeviceName(port.com, port.device, port.usb); }

void ScanSystemPort(const PortTarget& target, PortReport& report, const ScanOptions& options, ScanControl& control) {
  ScanPort(target, report, options, control, LineAccess{});
}

}  // namespace scan
