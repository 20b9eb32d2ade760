/*
 * Scans one port: it opens the device exclusively, gives it the link's raw line settings, runs an
 * address sweep and turns how the sweep ended into the report's status and reason. OpenPort binds
 * the open descriptor to a scope, so every return after a successful open closes it. ScanPort then
 * adds the addresses this port left unasked to the shared count of addresses done.
 */
#include "scan/port_worker.h"

#include "platform/serial/modem_lines.h"
#include "platform/serial/terminal_device.h"
#include "protocol/line_settings.h"
#include "scan/address_sweep.h"
#include "scan/port_failure.h"
#include "scan/port_line.h"
#include "scan/port_marks.h"

namespace scan {

namespace {

// Closes the port whichever way the scan of it ends; its mark is on the list a process that
// must end at once lifts.
class OpenPort {
 public:
  // The mark is kept only while the port is open, so that the list a process ending at once lifts
  // never names a descriptor already closed.
  explicit OpenPort(const serial::OpenedTerminal& opened) : opened_(opened) {
    if (opened_.markedExclusive) RememberMarkedPort(opened_.fd);
  }
  ~OpenPort() {
    // The mark is forgotten before the close, because a descriptor's number can be reused once it
    // is closed.
    if (opened_.markedExclusive) ForgetMarkedPort(opened_.fd);
    serial::CloseTerminal(opened_);
  }
  // Copies are refused so that the port is closed exactly once.
  OpenPort(const OpenPort&) = delete;
  OpenPort& operator=(const OpenPort&) = delete;
  int Fd() const { return opened_.fd; }

 private:
  serial::OpenedTerminal opened_;
};

void SetOutcome(PortReport& report, const PortOutcome& outcome) {
  report.status = outcome.status;
  report.reason = outcome.reason;
}

void AskEveryAddress(PortReport& report, PortLine& line, const PortTarget& target, const ScanOptions& options,
                     ScanControl& control, const std::string& programName) {
  const int total = static_cast<int>(options.addresses.size());
  // Noise is checked first, then a line fault, then a sweep that fell short. When all addresses
  // were asked cleanly, the report keeps the status it already had. With 32 addresses and a clean
  // sweep that ended after 10, StoppedPort reports 10 of 32.
  const SweepEnd end = AddressSweep(report, line, options, control).Run();
  if (end.noisy) {
    SetOutcome(report, NoisyLine(programName, target, end.noiseAddresses, report.addressesDone, total));
  } else if (line.Fault() != LineFault::kNone) {
    SetOutcome(report, FailedLine(programName, target, line, report.addressesDone, total));
  } else if (report.addressesDone < total) {
    SetOutcome(report, StoppedPort(programName, target, report.addressesDone, total));
  }
}

void ScanDevice(PortReport& report, const PortTarget& target, const ScanOptions& options, ScanControl& control,
                const std::string& programName, const LineAccess& access) {
  // A target with no device path is reported unmapped by its COM number, or by 0 when it has none.
  if (target.device.empty()) return SetOutcome(report, UnmappedPort(programName, target.com.value_or(0)));
  const serial::OpenedTerminal opened =
      serial::OpenTerminalExclusively(target.device, access.lockDirectories, access.devRoot);
  // OpenPort is built only after a successful open, so a failed open leaves nothing to close.
  if (opened.fd < 0) return SetOutcome(report, FailedOpen(programName, target, opened));
  const OpenPort port(opened);
  DCB settings;
  FillLinkLineSettings(settings);
  // If configuring fails, the early return still closes the port through OpenPort's destructor.
  if (!serial::ConfigureRawLine(port.Fd(), settings, serial::SystemModemLines())) {
    return SetOutcome(report, FailedSetup(programName, target));
  }
  PortLine line(port.Fd(), control.stop);
  AskEveryAddress(report, line, target, options, control, programName);
}

}  // namespace

PortReport ScanPort(const PortTarget& target, const ScanOptions& options, ScanControl& control,
                    const std::string& programName, const LineAccess& access) {
  PortReport report;
  report.com = target.com;
  report.device = target.device;
  report.byId = target.byId;
  ScanDevice(report, target, options, control, programName, access);
  // With 32 addresses and a port that failed to open, 32 is added. A port that finished adds 0.
  control.addressesDone += static_cast<int>(options.addresses.size()) - report.addressesDone;
  return report;
}

}  // namespace scan
