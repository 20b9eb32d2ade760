// The output formats of instrument-scan, each written from a ScanReport as one UTF-8 text for
// stdout. The texts of instruments and errors are converted from code page 1251, their zero
// bytes left out in every format as the window leaves them out (ShownText).
//
// FormatTable: for reading. Per port a heading (COMn, device, by-id name, description, status;
// a Windows device path "\\.\NAME" shows as NAME, and not at all when NAME is the COM name) and, for a
// port that was not searched to the end, the reason on the next line; then one line per
// address that answered, in address order: the address, then the name, date and maker of an
// instrument or "error N" and the text of an error. A summary closes it: ports searched,
// instruments, errors and the time taken, and the addresses that answered too late for their
// read. Control characters in any text are shown escaped ("\x1B"), never sent to the terminal.
//
// FormatJson: one document,
//   {"program": "instrument-scan", "version": "1.2.1", "ports": [
//     {"port": "COM1" or null, "device": "/dev/ttyUSB0", "by_id": "/dev/serial/by-id/..." (only when
//      one links to the device), "description": "USB Serial Port (COM3)" (Windows: the device's
//      friendly name, only when it has one), "status": "searched", "reason": "..." (every status but searched),
//      "instruments": [{"address": 5, "name": "...", "date": "...", "maker": "..."}],
//      "errors": [{"address": 9, "result": 2, "text": "..."}],
//      "late_answers": [12]}],
//    "elapsed_ms": 12345}
// Control characters are carried as JSON's own escapes ("\u001b"); a byte sequence that is
// not UTF-8, in a device path or a reason, becomes U+FFFD.
//
// FormatCsv: the header `port,device,status,address,kind,name,date,maker,result,text`, then per
// port a row of kind `port` when its status is not searched (the reason in `text`) and a row
// per instrument (kind `instrument`) and per error (kind `error`) in address order. Every text
// from outside the program goes through CsvTextField: U+FFFD for what is not UTF-8, control
// characters escaped as in the table, a text that a spreadsheet would run as a formula (one
// beginning with =, +, - or @) with a single quote before it and quoted; fields are quoted as
// RFC 4180 says (when they hold a comma or a quote; quotes doubled); rows end with a line
// feed. Late answers have no row: they name no instrument.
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
