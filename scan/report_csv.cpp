// The CSV rows of a scan: one per instrument, per error and per port that was not searched or
// has findings; and those of --list, one per port.
#include <algorithm>
#include <array>
#include <vector>

#include "scan/change_text.h"
#include "scan/csv_field.h"
#include "scan/report_format.h"
#include "scan/shown_text.h"

namespace scan {
namespace {

enum Column { kPort, kDevice, kStatus, kAddress, kKind, kName, kDate, kMaker, kResult, kText, kFirstUsb };
// The columns of a port's USB adapter, after those, empty for a port that is none.
enum UsbColumn { kVid, kPid, kSerial, kManufacturer, kProduct, kDriver, kUsbPath, kLatencyTimer, kUsbColumnCount };
// Last in every row, added after the others so that their positions stay: the port's finding
// codes, separated by blanks.
constexpr int kFindings = static_cast<int>(kFirstUsb) + static_cast<int>(kUsbColumnCount);
// After the findings, an instrument's link as --quality measured it, empty without it.
enum QualityColumn {
  kAsked,
  kAnswered,
  kBadFrames,
  kSilent,
  kFirstByteMedian,
  kFirstByteP95,
  kReplyEndMedian,
  kReplyEndP95,
  kQualityColumnCount
};
constexpr int kFirstQuality = kFindings + 1;
constexpr int kColumnCount = kFirstQuality + static_cast<int>(kQualityColumnCount);
// The fields of a row as written: the program's own words and numbers as they are (none holds
// a comma, a quote or a line break), every text from outside it through CsvTextField.
using Row = std::array<std::string, kColumnCount>;
using UsbFields = std::array<std::string, kUsbColumnCount>;

constexpr const char* kHeader[kFirstUsb] = {"port", "device", "status", "address", "kind",
                                            "name", "date",   "maker",  "result",  "text"};
constexpr const char* kQualityHeader[kQualityColumnCount] = {
    "quality_asked",        "quality_answered",  "quality_bad_frames",  "quality_silent",
    "first_byte_ms_median", "first_byte_ms_p95", "reply_end_ms_median", "reply_end_ms_p95"};
constexpr const char* kUsbHeader[kUsbColumnCount] = {"usb_vid",     "usb_pid",    "usb_serial", "usb_manufacturer",
                                                     "usb_product", "usb_driver", "usb_path",   "usb_latency_timer_ms"};

template <typename Fields>
std::string Line(const Fields& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i];
  return line + "\n";
}

// The ids are four hex digits (usb_facts.h), the timer a number; the rest is the adapter's
// own text.
UsbFields UsbColumns(const std::optional<serial::UsbFacts>& usb) {
  UsbFields fields;
  if (!usb) return fields;
  const auto text = [](const std::optional<std::string>& value) { return value ? CsvTextField(*value) : ""; };
  fields[kVid] = usb->vid.value_or("");
  fields[kPid] = usb->pid.value_or("");
  fields[kSerial] = text(usb->serial);
  fields[kManufacturer] = text(usb->manufacturer);
  fields[kProduct] = text(usb->product);
  fields[kDriver] = text(usb->driver);
  fields[kUsbPath] = text(usb->usbPath);
  fields[kLatencyTimer] = usb->latencyTimerMs ? std::to_string(*usb->latencyTimerMs) : "";
  return fields;
}

// The columns every row of a port shares.
Row PortColumns(const PortReport& port) {
  Row row;
  row[kPort] = ComName(port);
  row[kDevice] = CsvTextField(port.device);
  row[kStatus] = StatusName(port.status);
  const UsbFields usb = UsbColumns(port.usb);
  std::copy(usb.begin(), usb.end(), row.begin() + kFirstUsb);
  for (const Finding& finding : port.findings) row[kFindings] += (row[kFindings].empty() ? "" : " ") + finding.code;
  return row;
}

// The reason of a port that was not searched, then its findings' sentences, "; " between.
std::string PortText(const PortReport& port) {
  std::string text = port.status != PortStatus::kSearched ? port.reason : "";
  for (const Finding& finding : port.findings) text += (text.empty() ? "" : "; ") + finding.text;
  return text;
}

Row InstrumentRow(const PortReport& port, const FoundInstrument& instrument) {
  Row row = PortColumns(port);
  row[kAddress] = std::to_string(instrument.address);
  row[kKind] = "instrument";
  row[kName] = CsvTextField(ShownText(instrument.name));
  row[kDate] = CsvTextField(ShownText(instrument.date));
  row[kMaker] = CsvTextField(ShownText(instrument.maker));
  if (const std::optional<LinkQuality>& quality = instrument.quality) {
    const auto column = [&row](QualityColumn c) -> std::string& { return row[kFirstQuality + c]; };
    column(kAsked) = std::to_string(quality->asked);
    column(kAnswered) = std::to_string(quality->answered);
    column(kBadFrames) = std::to_string(quality->badFrames);
    column(kSilent) = std::to_string(quality->silent);
    if (quality->firstByteMs) {
      column(kFirstByteMedian) = std::to_string(quality->firstByteMs->median);
      column(kFirstByteP95) = std::to_string(quality->firstByteMs->p95);
    }
    if (quality->replyEndMs) {
      column(kReplyEndMedian) = std::to_string(quality->replyEndMs->median);
      column(kReplyEndP95) = std::to_string(quality->replyEndMs->p95);
    }
  }
  return row;
}

Row ErrorRow(const PortReport& port, const AddressError& error) {
  Row row = PortColumns(port);
  row[kAddress] = std::to_string(error.address);
  row[kKind] = "error";
  row[kResult] = std::to_string(error.result);
  row[kText] = CsvTextField(ShownText(error.text));
  return row;
}

Row PortRow(const PortReport& port) {
  Row row = PortColumns(port);
  row[kKind] = "port";
  row[kText] = CsvTextField(PortText(port));
  return row;
}

// The rows of one port: its own row first when it has one, then its addresses in order,
// instruments and errors interleaved.
std::string PortLines(const PortReport& port) {
  std::string lines;
  if (port.status != PortStatus::kSearched || !port.findings.empty()) lines += Line(PortRow(port));
  for (const Answer& answer : AnswersInAddressOrder(port)) {
    lines += Line(answer.instrument ? InstrumentRow(port, *answer.instrument) : ErrorRow(port, *answer.error));
  }
  return lines;
}

// A change of --compare: its kind, where it is now (or was), the identity it has now (or had),
// and the whole change in words.
Row ChangeRow(const Change& change) {
  const Place& place = change.now ? *change.now : *change.then;
  const Identity& identity = change.after ? *change.after : change.before.value_or(Identity{});
  Row row;
  (place.port.starts_with("COM") ? row[kPort] : row[kDevice]) = CsvTextField(place.port);
  row[kAddress] = change.kind == ChangeKind::kNotSearched ? "" : std::to_string(place.address);
  row[kKind] = ChangeKindName(change.kind);
  row[kName] = CsvTextField(identity.name);
  row[kDate] = CsvTextField(identity.date);
  row[kMaker] = CsvTextField(identity.maker);
  row[kText] = CsvTextField(ChangeText(change));
  return row;
}

}  // namespace

std::string FormatCsv(const ScanReport& report) {
  Row header;
  std::copy(std::begin(kHeader), std::end(kHeader), header.begin());
  std::copy(std::begin(kUsbHeader), std::end(kUsbHeader), header.begin() + kFirstUsb);
  header[kFindings] = "findings";
  std::copy(std::begin(kQualityHeader), std::end(kQualityHeader), header.begin() + kFirstQuality);
  std::string csv = Line(header);
  for (const PortReport& port : report.ports) csv += PortLines(port);
  if (report.changes) {
    for (const Change& change : *report.changes) csv += Line(ChangeRow(change));
  }
  return csv;
}

std::string FormatCsvList(const std::vector<PortReport>& ports) {
  std::vector<std::string> header{"port", "device", "by_id", "description"};
  header.insert(header.end(), std::begin(kUsbHeader), std::end(kUsbHeader));
  std::string csv = Line(header);
  for (const PortReport& port : ports) {
    std::vector<std::string> row{ComName(port), CsvTextField(port.device), CsvTextField(port.byId.value_or("")),
                                 CsvTextField(port.description.value_or(""))};
    const UsbFields usb = UsbColumns(port.usb);
    row.insert(row.end(), usb.begin(), usb.end());
    csv += Line(row);
  }
  return csv;
}

}  // namespace scan
