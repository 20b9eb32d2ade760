// The output formats of instrument-scan, each written from a ScanReport as one UTF-8 text for
// stdout. The texts of instruments and errors are converted from code page 1251, their zero
// bytes left out in every format as the window leaves them out (ShownText).
//
// FormatTable: for reading. Per port a heading (COMn, device, by-id name, description, the USB
// adapter's product and serial ("FT232R USB UART, serial A50285BI"), status;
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
//      friendly name, only when it has one), "usb": {"vid": "0403", "pid": "6001", "serial": "...",
//      "manufacturer": "...", "product": "...", "driver": "ftdi_sio", "usb_path": "1-1.4",
//      "latency_timer_ms": 16} (Linux: only for a USB adapter, each field only when sysfs gives it),
//      "status": "searched", "reason": "..." (every status but searched),
//      "instruments": [{"address": 5, "name": "...", "date": "...", "maker": "...", "quality": {...}
//      (with --quality only: asked, answered, bad_frames, silent, percent, and first_byte_ms and
//      reply_end_ms as {"median", "p95"} where a sound reply came)}],
//      "errors": [{"address": 9, "result": 2, "text": "..."}],
//      "late_answers": [12], "echo": true (only on a port read as echoing), "echo_undecided": true
//      (only where --echo auto could not tell)}],
//    "problems": ["instrument-scan: USB adapter 1a86:7523 [USB Serial] at USB 1-1.4 has no port: ..."],
//    "elapsed_ms": 12345}
// "problems" is always there (an empty array when there are none): a string for each USB serial
// adapter that is plugged in yet has no port to search (Linux), the same line as on standard
// error; the table and the CSV leave them to standard error.
// Control characters are carried as JSON's own escapes ("\u001b"); a byte sequence that is
// not UTF-8, in a device path or a reason, becomes U+FFFD.
//
// FormatCsv: the header `port,device,status,address,kind,name,date,maker,result,text` and the
// USB adapter's `usb_vid,usb_pid,usb_serial,usb_manufacturer,usb_product,usb_driver,usb_path,
// usb_latency_timer_ms` (empty for a port that is none), then per
// port a row of kind `port` when its status is not searched (the reason in `text`) and a row
// per instrument (kind `instrument`) and per error (kind `error`) in address order. Every text
// from outside the program goes through CsvTextField: U+FFFD for what is not UTF-8, control
// characters escaped as in the table, a text that a spreadsheet would run as a formula (one
// beginning with =, +, - or @) with a single quote before it and quoted; fields are quoted as
// RFC 4180 says (when they hold a comma or a quote; quotes doubled); rows end with a line
// feed. Late answers have no row: they name no instrument.
//
// FormatPrometheus: Prometheus's text exposition format (version 0.0.4), for node_exporter's
// textfile collector. Every metric is a gauge with its `# HELP` and `# TYPE` lines before its
// samples, which stand together; a metric without samples is left out; no sample has a
// timestamp (the collector refuses a file with one). A port's series carry `port` (PortLabel),
// `device` and, where the adapter has one, `usb_serial`:
//   instrument_info{<port's labels>,address,name,date,maker} 1          per instrument
//   instrument_link_answered_ratio{<port's labels>,address}             with --quality: answered / asked
//   instrument_link_asks{<port's labels>,address}                       with --quality: asked
//   instrument_link_first_byte_seconds{<port's labels>,address,quantile="0.5"|"0.95"}
//   instrument_link_reply_end_seconds{...}                              where a sound reply came
//   instrument_scan_port_status{<port's labels>,status} 1               per port (StatusName)
//   instrument_scan_port_instruments{<port's labels>}                   per port
//   instrument_scan_port_finding{<port's labels>,code,kind} 1           per finding (fault or note)
//   instrument_scan_changes{kind}                                       with --compare: per kind (ChangeKindName)
//   instrument_scan_duration_seconds, instrument_scan_end_timestamp_seconds (Unix time)
// Label values are valid UTF-8 (U+FFFD for what is not, as in the JSON document), with the
// format's escapes for a backslash, a double quote and a line feed; other control characters
// and bidirectional controls are written as the table shows them (the text \x1B, its backslash
// escaped as any other), since the format has no escape for them.
#pragma once

#include <string>
#include <vector>

#include "scan/scan_options.h"
#include "scan/scan_report.h"

namespace scan {

std::string FormatTable(const ScanReport& report);
std::string FormatJson(const ScanReport& report);
std::string FormatCsv(const ScanReport& report);
std::string FormatPrometheus(const ScanReport& report);

// The one that `format` names.
std::string FormatReport(const ScanReport& report, OutputFormat format);

// The ports of --list, each by what names it (PortReport's com, device, byId, description and
// usb; no status, no results), in the table, JSON and CSV formats (metrics need a scan): the table a line per port (its
// heading without a status) and, for a USB adapter, a line of every fact it has; the JSON
// {"program", "version", "ports"} with each port's fields as in a scan's document; the CSV
// `port,device,by_id,description` and the usb_ columns of a scan's CSV, a row per port.
std::string FormatTableList(const std::vector<PortReport>& ports);
std::string FormatJsonList(const std::vector<PortReport>& ports);
std::string FormatCsvList(const std::vector<PortReport>& ports);
std::string FormatPortList(const std::vector<PortReport>& ports, OutputFormat format);

// "COM1" when the COM port map names the port's device, else "": the port column of every
// format.
std::string ComName(const PortReport& port);

// "COM1" when the COM port map names the port's device, else the device path: how messages
// and the table name a port.
std::string PortLabel(const PortReport& port);

}  // namespace scan
