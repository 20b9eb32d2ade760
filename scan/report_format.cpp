/*
 * Picks the formatter that the output format names, both for a scan's report and for --list's
 * ports, and builds the COM name and label that every format uses for a port.
 */
#include "scan/report_format.h"

namespace scan {

std::string FormatReport(const ScanReport& report, OutputFormat format) {
  switch (format) {
    case OutputFormat::kJson:
      return FormatJson(report);
    case OutputFormat::kCsv:
      return FormatCsv(report);
    case OutputFormat::kPrometheus:
      return FormatPrometheus(report);
    case OutputFormat::kTable:
      // A value outside the listed cases also falls through to the table.
      break;
  }
  return FormatTable(report);
}

std::string FormatPortList(const std::vector<PortReport>& ports, OutputFormat format) {
  switch (format) {
    case OutputFormat::kJson:
      return FormatJsonList(ports);
    case OutputFormat::kCsv:
      return FormatCsvList(ports);
    case OutputFormat::kPrometheus:  // the command line refuses --list in it: a table then
    case OutputFormat::kTable:
      break;
  }
  return FormatTableList(ports);
}

// Without a COM number the result is empty: com 3 gives "COM3".
std::string ComName(const PortReport& port) { return port.com ? "COM" + std::to_string(*port.com) : ""; }

// PortLabel falls back to the device path, so it is never empty while a device is known.
std::string PortLabel(const PortReport& port) { return port.com ? ComName(port) : port.device; }

}  // namespace scan
