// The readable table of a scan. Every text passes through EscapeForTerminal: an instrument's
// name is bytes off a wire and must not reach the terminal as control sequences. A port's
// reason passed through it where it was made (the serial layer's explanations escape the
// paths and names in them), so it is not escaped twice.
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "scan/change_text.h"
#include "scan/report_format.h"
#include "scan/terminal_text.h"

namespace scan {
namespace {

// One answering address as the table shows it: the first column (name or "error N") and the
// rest of the line.
struct AnswerLine {
  int address = 0;
  std::string first;
  std::string rest;
  std::optional<LinkQuality> quality = std::nullopt;  // shown on a line of its own beneath
};

// An instrument's text as a column of the line; one it did not give shows as a dash, so the
// columns can be told apart ("15  TEST  —  ВЕЛТРА").
std::string Column(const std::string& text) {
  const std::string shown = TerminalTextOf(text);
  return shown.empty() ? "—" : shown;
}

AnswerLine LineOf(const Answer& answer) {
  if (const FoundInstrument* instrument = answer.instrument) {
    return {.address = answer.address,
            .first = Column(instrument->name),
            .rest = Column(instrument->date) + "  " + Column(instrument->maker),
            .quality = instrument->quality};
  }
  return {.address = answer.address,
          .first = "error " + std::to_string(answer.error->result),
          .rest = TerminalTextOf(answer.error->text)};
}

// "first byte 21 ms (95%: 24 ms)".
std::string TimesOf(const char* what, const std::optional<TimeSpread>& spread) {
  if (!spread) return {};
  return std::string(", ") + what + " " + std::to_string(spread->median) + " ms (95%: " + std::to_string(spread->p95) +
         " ms)";
}

// "link: 9 of 10 answered (90%), 1 failed, 0 silent, first byte 21 ms (95%: 24 ms), last byte
// 38 ms (95%: 41 ms)": how an instrument's --quality asks went.
std::string QualityLine(const LinkQuality& quality) {
  return "link: " + std::to_string(quality.answered) + " of " + std::to_string(quality.asked) + " answered (" +
         std::to_string(quality.Percent()) + "%), " + std::to_string(quality.badFrames) + " failed, " +
         std::to_string(quality.silent) + " silent" + TimesOf("first byte", quality.firstByteMs) +
         TimesOf("last byte", quality.replyEndMs);
}

std::vector<AnswerLine> AnswerLines(const PortReport& port) {
  std::vector<AnswerLine> lines;
  for (const Answer& answer : AnswersInAddressOrder(port)) lines.push_back(LineOf(answer));
  return lines;
}

std::string PaddedTo(std::string text, int columns) {
  text.append(static_cast<std::size_t>(std::max(0, columns - ColumnsOf(text))), ' ');
  return text;
}

std::string RightAligned(int number, int columns) {
  return PaddedTo("", columns - ColumnsOf(std::to_string(number))) + std::to_string(number);
}

// The device as the heading shows it: a Windows device path "\\.\NAME" as NAME, and nothing
// when NAME is the port's COM name, which the heading shows already.
std::optional<std::string> ShownDevice(const PortReport& port) {
  constexpr std::string_view kWindowsDevicePrefix = "\\\\.\\";
  std::string_view device = port.device;
  if (!device.starts_with(kWindowsDevicePrefix)) return port.device;
  device.remove_prefix(kWindowsDevicePrefix.size());
  if (port.com && device == ComName(port)) return std::nullopt;
  return std::string(device);
}

// COMn, the device, its by-id name, its description and its adapter, each followed by two
// blanks.
std::string PortNames(const PortReport& port) {
  std::string names = port.com ? ComName(port) + "  " : "";
  if (const auto device = ShownDevice(port)) names += EscapeForTerminal(*device) + "  ";
  if (port.byId) names += EscapeForTerminal(*port.byId) + "  ";
  if (port.description) names += EscapeForTerminal(*port.description) + "  ";
  if (port.usb) names += EscapeForTerminal(serial::AdapterName(*port.usb)) + "  ";
  return names;
}

// The status, and on a line that returns each request first, that it did; where that could
// not be told, that too.
std::string Heading(const PortReport& port) {
  const char* echo = port.echo ? "  (line echoes)" : port.echoUndecided ? "  (echo undecided)" : "";
  return PortNames(port) + StatusName(port.status) + echo + "\n";
}

// "USB 0403:6001, FTDI, FT232R USB UART, serial A50285BI, driver ftdi_sio, USB path 1-1.4,
// latency timer 16 ms": every fact sysfs gives.
std::string UsbFactsLine(const serial::UsbFacts& usb) {
  std::string line = "USB " + usb.vid.value_or("?") + ":" + usb.pid.value_or("?");
  const auto add = [&line](const std::string& label, const std::optional<std::string>& value) {
    if (value) line += ", " + label + *value;
  };
  add("", usb.manufacturer);
  add("", usb.product);
  add("serial ", usb.serial);
  add("driver ", usb.driver);
  add("USB path ", usb.usbPath);
  if (usb.latencyTimerMs) line += ", latency timer " + std::to_string(*usb.latencyTimerMs) + " ms";
  return "    " + EscapeForTerminal(line) + "\n";
}

// A port of --list: its names, the trailing blanks dropped, and the facts of its adapter.
std::string ListedPort(const PortReport& port) {
  std::string names = PortNames(port);
  while (!names.empty() && names.back() == ' ') names.pop_back();
  return names + "\n" + (port.usb ? UsbFactsLine(*port.usb) : "");
}

// "    bad-frames-at: frames failed at address 7 while ...": the code a script finds, and what
// to do. The sentence quotes instruments' names, bytes off a wire.
std::string FindingLines(const PortReport& port) {
  std::string lines;
  for (const Finding& finding : port.findings) {
    lines += "    " + finding.code + ": " + EscapeForTerminal(finding.text) + "\n";
  }
  return lines;
}

std::string PortSection(const PortReport& port) {
  std::string section = Heading(port);
  if (port.status != PortStatus::kSearched && !port.reason.empty()) section += "    " + port.reason + "\n";
  section += FindingLines(port);
  const std::vector<AnswerLine> lines = AnswerLines(port);
  int firstColumns = 0;
  for (const AnswerLine& line : lines) firstColumns = std::max(firstColumns, ColumnsOf(line.first));
  for (const AnswerLine& line : lines) {
    section +=
        "  " + RightAligned(line.address, 3) + "  " + PaddedTo(line.first, firstColumns) + "  " + line.rest + "\n";
    if (line.quality) section += "       " + QualityLine(*line.quality) + "\n";
  }
  if (lines.empty() && port.status == PortStatus::kSearched) section += "    no address answered\n";
  return section;
}

// "1 instrument", "2 instruments".
std::string Counted(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// "51.6 s": tenths of a second, rounded.
std::string Seconds(long long milliseconds) {
  const long long tenths = (milliseconds + 50) / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

std::string Summary(const ScanReport& report) {
  std::size_t searched = 0;
  std::size_t instruments = 0;
  std::size_t errors = 0;
  for (const PortReport& port : report.ports) {
    searched += port.status == PortStatus::kSearched ? 1 : 0;
    instruments += port.instruments.size();
    errors += port.errors.size();
  }
  return "Searched " + std::to_string(searched) + " of " + Counted(report.ports.size(), "port") + " in " +
         Seconds(report.elapsedMs) + ": " + Counted(instruments, "instrument") + ", " + Counted(errors, "error") +
         ".\n";
}

// "Answered late: COM1 address 12; /dev/ttyUSB3 addresses 3, 7. ..." or nothing.
std::string LateAnswers(const ScanReport& report) {
  std::string ports;
  for (const PortReport& port : report.ports) {
    if (port.lateAnswers.empty()) continue;
    ports += ports.empty() ? "" : "; ";
    ports += EscapeForTerminal(PortLabel(port)) + (port.lateAnswers.size() == 1 ? " address " : " addresses ");
    for (std::size_t i = 0; i < port.lateAnswers.size(); ++i)
      ports += (i ? ", " : "") + std::to_string(port.lateAnswers[i]);
  }
  if (ports.empty()) return {};
  return "Answered late: " + ports +
         ". They were asked again with a longer read; a longer --timeout saves asking twice.\n";
}

// With --compare: "Compared with the baseline: 2 changes." and a line each, or that nothing
// changed.
std::string Changes(const ScanReport& report) {
  if (!report.changes) return {};
  if (report.changes->empty()) return "\nCompared with the baseline: no change.\n";
  std::string lines = "\nCompared with the baseline: " + Counted(report.changes->size(), "change") + ".\n";
  for (const Change& change : *report.changes) lines += "  " + EscapeForTerminal(ChangeText(change)) + "\n";
  return lines;
}

}  // namespace

std::string FormatTable(const ScanReport& report) {
  std::string table;
  for (const PortReport& port : report.ports) table += PortSection(port) + "\n";
  return table + Summary(report) + LateAnswers(report) + Changes(report);
}

std::string FormatTableList(const std::vector<PortReport>& ports) {
  std::string table;
  for (const PortReport& port : ports) table += ListedPort(port);
  return table;
}

}  // namespace scan
