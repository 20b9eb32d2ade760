// The output formats of instrument-scan, each written from a ScanReport as one UTF-8 text for
// stdout. The texts of instruments and errors are converted from code page 1251.
//
// FormatTable: for reading. Per port a heading (COMn, device, by-id name, status) and, for a
// port that was not searched to the end, the reason on the next line; then one line per
// address that answered, in address order: the address, then the name, date and maker of an
// instrument or "error N" and the text of an error. A summary closes it: ports searched,
// instruments, errors and the time taken, and the addresses that answered too late for their
// read. Control characters in any text are shown escaped ("\x1B"), never sent to the terminal.
//
// FormatJson: one document,
//   {"program": "instrument-scan", "version": "1.2.1", "ports": [
//     {"port": "COM1" or null, "device": "/dev/ttyUSB0", "by_id": "/dev/serial/by-id/..." (only when
//      one links to the device), "status": "searched", "reason": "..." (every status but searched),
//      "instruments": [{"address": 5, "name": "...", "date": "...", "maker": "..."}],
//      "errors": [{"address": 9, "result": 2, "text": "..."}],
//      "late_answers": [12]}],
//    "elapsed_ms": 12345}
// Texts are carried as they are; JSON escapes their control characters itself.
//
// FormatCsv: the header `port,device,status,address,kind,name,date,maker,result,text`, then per
// port a row of kind `port` when its status is not searched (the reason in `text`) and a row
// per instrument (kind `instrument`) and per error (kind `error`) in address order. Fields are
// quoted as RFC 4180 says (when they hold a comma, a quote or a line break; quotes doubled);
// rows end with a line feed. Late answers have no row: they name no instrument.
#pragma once

#include <string>

#include "scan/scan_options.h"
#include "scan/scan_report.h"

namespace scan {

std::string FormatTable(const ScanReport& report);
std::string FormatJson(const ScanReport& report);
std::string FormatCsv(const ScanReport& report);

// The one of the three that `format` names.
std::string FormatReport(const ScanReport& report, OutputFormat format);

// "COM1" when the COM port map names the port's device, else "": the port column of every
// format.
std::string ComName(const PortReport& port);

// "COM1" when the COM port map names the port's device, else the device path: how messages
// and the table name a port.
std::string PortLabel(const PortReport& port);

}  // namespace scan
