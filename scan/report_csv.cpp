// The CSV rows of a scan: one per instrument, per error and per port that was not searched.
#include <algorithm>
#include <array>
#include <vector>

#include "scan/csv_field.h"
#include "scan/report_format.h"
#include "scan/shown_text.h"

namespace scan {
namespace {

enum Column { kPort, kDevice, kStatus, kAddress, kKind, kName, kDate, kMaker, kResult, kText, kColumnCount };
// The fields of a row as written: the program's own words and numbers as they are (none holds
// a comma, a quote or a line break), every text from outside it through CsvTextField.
using Row = std::array<std::string, kColumnCount>;

constexpr const char* kHeader[kColumnCount] = {"port", "device", "status", "address", "kind",
                                               "name", "date",   "maker",  "result",  "text"};

std::string Line(const Row& row) {
  std::string line;
  for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "," : "") + row[i];
  return line + "\n";
}

// The columns every row of a port shares.
Row PortColumns(const PortReport& port) {
  Row row;
  row[kPort] = ComName(port);
  row[kDevice] = CsvTextField(port.device);
  row[kStatus] = StatusName(port.status);
  return row;
}

Row InstrumentRow(const PortReport& port, const FoundInstrument& instrument) {
  Row row = PortColumns(port);
  row[kAddress] = std::to_string(instrument.address);
  row[kKind] = "instrument";
  row[kName] = CsvTextField(ShownText(instrument.name));
  row[kDate] = CsvTextField(ShownText(instrument.date));
  row[kMaker] = CsvTextField(ShownText(instrument.maker));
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
  row[kText] = CsvTextField(port.reason);
  return row;
}

// The rows of one port: its own row first when it has one, then its addresses in order,
// instruments and errors interleaved.
std::string PortLines(const PortReport& port) {
  std::string lines;
  if (port.status != PortStatus::kSearched) lines += Line(PortRow(port));
  for (const Answer& answer : AnswersInAddressOrder(port)) {
    lines += Line(answer.instrument ? InstrumentRow(port, *answer.instrument) : ErrorRow(port, *answer.error));
  }
  return lines;
}

}  // namespace

std::string FormatCsv(const ScanReport& report) {
  Row header;
  std::copy(std::begin(kHeader), std::end(kHeader), header.begin());
  std::string csv = Line(header);
  for (const PortReport& port : report.ports) csv += PortLines(port);
  return csv;
}

}  // namespace scan
