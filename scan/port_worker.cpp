#include "scan/port_worker.h"

#include <algorithm>

#include "platform/serial/modem_lines.h"
#include "platform/serial/terminal_device.h"
#include "platform/text/cstring.h"
#include "protocol/line_settings.h"
#include "protocol/result_text.h"
#include "scan/port_failure.h"
#include "scan/port_line.h"

namespace scan {

namespace {

// Closes the port whichever way the scan of it ends.
class OpenPort {
 public:
  explicit OpenPort(const serial::OpenedTerminal& opened) : opened_(opened) {}
  ~OpenPort() { serial::CloseTerminal(opened_); }
  OpenPort(const OpenPort&) = delete;
  OpenPort& operator=(const OpenPort&) = delete;
  int Fd() const { return opened_.fd; }

 private:
  serial::OpenedTerminal opened_;
};

std::string TextOf(const CString& text) { return std::string(text.Bytes()); }

// The window's identification, asked again while the address stays silent.
int IdentifyWithRetries(PortLine& line, int address, int retries, CString& name, CString& date, CString& maker) {
  int result = LINK_NO_REPLY;
  for (int attempt = 0; attempt <= retries && result == LINK_NO_REPLY; ++attempt) {
    line.BeginAddress();
    result = IdentifyInstrument(line, address, name, date, maker);
    if (line.Fault() != LineFault::kNone || line.Interrupted()) break;
  }
  return result;
}

// What one address answered goes into the report: an instrument, or the window's text for
// the result code of anything else that came back. Silence leaves no entry.
void Record(PortReport& report, int address, int result, const CString& name, const CString& date,
            const CString& maker) {
  if (result == LINK_OK) {
    report.instruments.push_back({address, TextOf(name), TextOf(date), TextOf(maker)});
  } else if (result != LINK_NO_REPLY) {
    CString text;
    text.LoadString(LinkResultTextId(result));
    report.errors.push_back({address, result, TextOf(text)});
  }
}

// A late answer is worth reporting only for an address that gave no answer of its own.
std::vector<int> UnansweredLateAnswers(const PortReport& report, const std::set<int>& late) {
  std::vector<int> addresses;
  for (int address : late) {
    const auto same = [address](const auto& entry) { return entry.address == address; };
    if (std::none_of(report.instruments.begin(), report.instruments.end(), same) &&
        std::none_of(report.errors.begin(), report.errors.end(), same)) {
      addresses.push_back(address);
    }
  }
  return addresses;
}

void SetOutcome(PortReport& report, const PortOutcome& outcome) {
  report.status = outcome.status;
  report.reason = outcome.reason;
}

void AskEveryAddress(PortReport& report, PortLine& line, const PortTarget& target, const ScanOptions& options,
                     ScanControl& control, const std::string& programName) {
  const int total = static_cast<int>(options.addresses.size());
  for (int address : options.addresses) {
    if (control.stop.load()) break;
    CString name, date, maker;
    const int result = IdentifyWithRetries(line, address, options.retries, name, date, maker);
    if (line.Interrupted()) break;  // the address was not asked to the end: nothing of it counts
    Record(report, address, result, name, date, maker);
    ++report.addressesDone;
    ++control.addressesDone;
    if (result == LINK_OK) ++control.instrumentsFound;
    if (line.Fault() != LineFault::kNone) break;
  }
  report.lateAnswers = UnansweredLateAnswers(report, line.LateAnswers());
  if (line.Fault() != LineFault::kNone) {
    SetOutcome(report, FailedLine(programName, target, line, report.addressesDone, total));
  } else if (report.addressesDone < total) {
    SetOutcome(report, StoppedPort(programName, target, report.addressesDone, total));
  }
}

void ScanDevice(PortReport& report, const PortTarget& target, const ScanOptions& options, ScanControl& control,
                const std::string& programName, const LineAccess& access) {
  if (target.device.empty()) return SetOutcome(report, UnmappedPort(programName, target.com.value_or(0)));
  const serial::OpenedTerminal opened =
      serial::OpenTerminalExclusively(target.device, access.lockDirectories, access.devRoot);
  if (opened.fd < 0) return SetOutcome(report, FailedOpen(programName, target, opened));
  const OpenPort port(opened);
  DCB settings;
  FillLinkLineSettings(settings);
  if (!serial::ConfigureRawLine(port.Fd(), settings, serial::SystemModemLines())) {
    return SetOutcome(report, FailedSetup(programName, target));
  }
  PortLine line(port.Fd(), std::chrono::milliseconds(options.timeoutMs), control.stop);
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
  control.addressesDone += static_cast<int>(options.addresses.size()) - report.addressesDone;
  return report;
}

}  // namespace scan
