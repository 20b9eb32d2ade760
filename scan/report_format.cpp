#include "scan/report_format.h"

namespace scan {

std::string FormatReport(const ScanReport& report, OutputFormat format) {
  switch (format) {
    case OutputFormat::kJson:
      return FormatJson(report);
    case OutputFormat::kCsv:
      return FormatCsv(report);
    case OutputFormat::kTable:
      break;
  }
  return FormatTable(report);
}

std::string PortLabel(const PortReport& port) { return port.com ? "COM" + std::to_string(*port.com) : port.device; }

}  // namespace scan
