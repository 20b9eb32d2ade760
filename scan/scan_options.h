// The command line of instrument-scan.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/line_settings.h"
#include "scan/echo_mode.h"

namespace scan {

enum class OutputFormat { kTable, kJson, kCsv, kPrometheus };

// A file named with --output, and the format it is written in.
struct OutputFile {
  std::string path;
  OutputFormat format = OutputFormat::kTable;
};

struct ScanOptions {
  // As given with --port, in order, repeats dropped, each as CanonicalPortName writes it (Linux:
  // "COMn" with n 1..8 or a device path; Windows: "COMn"). Empty: every port the system lists.
  std::vector<std::string> ports;
  std::vector<int> addresses;  // ascending, no duplicates, each 0..LINK_ADDRESS_COUNT - 1 (default all)
  int timeoutMs = static_cast<int>(LINK_READ_TOTAL_MS);  // how long a read waits for a reply to begin
  int retries = 0;                                       // a silent address is asked this many times more
  int waitSeconds = 0;      // how long after the start a port named with --port may still appear and open
  int listenMs = 300;       // how long each port is listened to before its first request (0: not at all)
  bool force = false;       // ask a port's addresses even where another master was heard
  int quality = 0;          // each instrument found is asked for its name this many times more (0: not)
  int minQuality = 100;     // with quality: the least share of those asks, in percent, a sound link answers
  bool monitor = false;     // send nothing: listen and print every frame heard
  int durationSeconds = 0;  // with monitor: how long to listen (0: until stopped)
  EchoMode echo = EchoMode::kAuto;
  OutputFormat format = OutputFormat::kTable;
  std::optional<std::string> compare;  // --compare: an earlier JSON result to compare with
  // --output, in the order given: the files the results replace, each in the format its name's
  // suffix names (.json, .csv, .prom), else in `format`. None: standard output.
  std::vector<OutputFile> outputs;
  bool quiet = false;  // no progress line
  bool list = false;   // print the ports a search would search, search nothing
};

// What the command line asks for instead of a scan: help or version text (exit 0, the text for
// stdout), or a usage error (exit 2, one line for stderr naming the option and what it
// expects, "instrument-scan: " in front). `text` ends with a newline.
struct EarlyExit {
  int status = 0;
  std::string text;
};

// Reads the options of instrument-scan (argv[0] is the program's path and is not read).
std::variant<ScanOptions, EarlyExit> ParseCommandLine(int argc, const char* const* argv);

// "0-255", "1-10,20": addresses and ranges separated by commas (blanks around an entry
// allowed), as an ascending list without duplicates; `error` is then empty. A malformed text or
// an address outside 0..255 gives an empty list and `error` says what is wrong with which
// entry ("300 is above 255").
std::vector<int> ParseAddressList(const std::string& text, std::string& error);

}  // namespace scan
