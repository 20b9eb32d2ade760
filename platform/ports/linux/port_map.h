// The COM port map: which terminal device stands behind COMn. Built either from the
// INSTRUMENT_SEARCH_PORTS setting or from sysfs, by pure functions that take their inputs as
// arguments, so the rules can be checked without touching the machine's devices.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serial {

// The highest COM number that can be given in INSTRUMENT_SEARCH_PORTS (the program probes
// COM1 to COM8 only).
inline constexpr int kHighestMappedCom = 8;

struct PortMap {
  std::map<int, std::string> devices;  // COM number -> device path
  std::vector<std::string> warnings;   // entries ignored, one line a reason, without newline
  std::size_t ignoredEntries = 0;      // how many entries the warnings stand for
  std::string origin;                  // where the map came from, for the trace
  std::string emptyReason;             // why it may be empty, for the trace
  bool discovered = false;             // found in sysfs rather than given by the setting
};

// Parses INSTRUMENT_SEARCH_PORTS: entries "COMn=PATH" (n 1..8, the letters in any case)
// separated by blanks or commas. Malformed entries and numbers outside 1..8 are ignored with
// a warning; when a number is given twice the later entry wins (also with a warning). One
// warning a reason, however many entries share it: the count and the first of them (escaped
// for a terminal).
PortMap ParsePortSetting(std::string_view setting);

// Finds the serial devices that sysfs knows under `sysfsRoot`/class/tty, without opening
// any: real UARTs ttyS* (a UART type of 0 or an unreadable type means no UART), then ttyUSB*,
// then ttyACM*, each group in numeric order, skipping the console's devices, every device that
// is some session's controlling terminal (a login on a serial line, by the device number sysfs
// gives and /proc/PID/stat under `procRoot`) and names that have no node under `devRoot`. They
// are numbered COM1, COM2, ... in that order.
PortMap DiscoverPorts(const std::filesystem::path& sysfsRoot, const std::filesystem::path& devRoot,
                      const std::filesystem::path& procRoot = "/proc");

// The setting when it is set (even to nothing), otherwise discovery.
PortMap BuildPortMap(const std::optional<std::string_view>& setting, const std::filesystem::path& sysfsRoot,
                     const std::filesystem::path& devRoot, const std::filesystem::path& procRoot = "/proc");

// A heading naming the origin, then "COM1 = /dev/ttyUSB0" per entry; an empty map is one
// line saying why it is empty.
std::vector<std::string> DescribePortMap(const PortMap& map);

// The sentence that tells a user why a search will find no port, when discovery found none. A
// setting that names no port is the user's own choice and gets no advice.
std::optional<std::string> AdviceForEmptyMap(const PortMap& map);

}  // namespace serial
