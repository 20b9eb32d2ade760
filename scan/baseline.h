// An earlier result of this program, read for --compare: its JSON document, of this schema or
// written before the document had a schema number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "scan/change.h"
#include "scan/scan_report.h"

namespace scan {

// The schema number of the JSON document this program writes and reads.
inline constexpr int kJsonSchema = 1;

// The most a baseline may hold. A result of 8 ports with an instrument at every address is
// under 1 MiB; a larger file is refused without being read whole.
inline constexpr std::size_t kLargestBaseline = 16 * 1024 * 1024;

// A port as --compare matches it: by the adapter's USB serial number where there is one, else
// its /dev/serial/by-path name (adapters without a serial number share one by-id name, of
// which udev keeps a single link), else its COM name, else its device path; never by a ttyUSB
// number alone when a better key exists, as that changes with the order of plugging.
struct PortKey {
  std::string key;    // "usb:A10K1234", "by-path:/dev/serial/by-path/...", "com:COM1", "device:/dev/..."
  std::string label;  // how the outputs name the port: "COM1", else the device path
  bool searched = false;
  struct Found {
    int address = 0;
    Identity identity;
  };
  std::vector<Found> instruments;  // in address order
};

struct Baseline {
  std::string path;
  std::vector<PortKey> ports;
};

// The baseline in `path`; else one line saying what is wrong with it (for standard error, the
// program's name in front added by the caller): it cannot be read, is not JSON, is not a result
// of instrument-scan, or has another schema number.
std::variant<Baseline, std::string> ReadBaseline(const std::string& path);

// A baseline read from `text` (the contents of `path`).
std::variant<Baseline, std::string> ParseBaseline(const std::string& path, const std::string& text);

// This scan's ports as --compare matches them.
std::vector<PortKey> KeysOf(const ScanReport& report);

// Every difference between the baseline and this scan: per port matched by key, instruments by
// address (another identity: changed); then what is left, by identity: the same identity
// removed in one place and added in another is moved, on the same port first and paired in
// address order, then across ports in the ports' order. A baseline port not searched now is
// not-searched and its instruments neither removed nor moved; a port new now adds its
// instruments.
std::vector<Change> Compare(const Baseline& baseline, const ScanReport& report);

}  // namespace scan
