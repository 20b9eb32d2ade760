// The command line of instrument-scan.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace scan {

enum class OutputFormat { kTable, kJson, kCsv };

struct ScanOptions {
  // As given with --port, in order: "COMn" or a device path. Empty: every port of the COM
  // port map.
  std::vector<std::string> ports;
  std::vector<int> addresses;  // ascending, no duplicates, each 0..255 (default 0..255)
  int timeoutMs = 200;         // a silent address's read ends after this long
  int retries = 0;             // a silent address is asked this many times more
  OutputFormat format = OutputFormat::kTable;
  bool quiet = false;  // no progress line
};

// What the command line asks for instead of a scan: help or version text (exit 0), or a
// usage error (exit 2, the message for stderr).
struct EarlyExit {
  int status = 0;
  std::string text;
};

std::variant<ScanOptions, EarlyExit> ParseCommandLine(int argc, const char* const* argv);

// "0-255", "1-10,20": ascending, duplicates removed; nullopt-like empty result with `error`
// set when the text is malformed or names an address outside 0..255.
std::vector<int> ParseAddressList(const std::string& text, std::string& error);

}  // namespace scan
