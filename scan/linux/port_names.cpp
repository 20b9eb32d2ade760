// The names of ports on a Linux command line: COM1 to COM8, looked up in the COM port map, or a
// device path.
#include "scan/port_names.h"

#include <optional>

#include "platform/ports/com_name.h"
#include "platform/ports/linux/port_map.h"

namespace scan {

// Any text with a slash counts as a device path; text without one counts only when ComNumberOf
// accepts it, so a bare "ttyUSB0" is no port name.
bool IsPortName(const std::string& text) {
  return serial::ComNumberOf(text, serial::kHighestMappedCom) || text.find('/') != std::string::npos;
}

// Any spelling that ComNumberOf accepts becomes "COM" plus its number, so two spellings of one
// port compare equal; a device path comes back unchanged, its links not followed.
std::string CanonicalPortName(const std::string& port) {
  const std::optional<int> com = serial::ComNumberOf(port, serial::kHighestMappedCom);
  return com ? "COM" + std::to_string(*com) : port;
}

// The highest COM number is taken from kHighestMappedCom, so the help follows the map's size.
std::string PortOptionHelp() {
  return "A port to search: COM1 to COM" + std::to_string(serial::kHighestMappedCom) +
         ", or a device path (repeatable)";
}

std::string PortOptionExpects() {
  return "COM1 to COM" + std::to_string(serial::kHighestMappedCom) + " or a device path such as /dev/ttyUSB0";
}

// 129, 130 and 143 are 128 plus the signal numbers of SIGHUP (1), SIGINT (2) and SIGTERM (15).
std::string HelpFooter() {
  return "Ports: every port of the COM port map (INSTRUMENT_SEARCH_PORTS=\"COM1=/dev/ttyUSB0 ...\", else the serial\n"
         "devices found in sysfs) unless --port names them.\n"
         "Exit status, the first that applies:\n"
         "  129, 130, 143  stopped by SIGHUP, Ctrl-C, SIGTERM; the results so far were printed\n"
         "  2              a usage error, no port could be searched, or the results could not be written\n"
         "  3              a fault: a fault finding on a port's line (a link below --min-quality too),\n"
         "                 a port lost partway or left to another master\n"
         "  4              with --compare: the scan differs from the baseline\n"
         "  1              no address answered\n"
         "  0              an address answered and nothing is wrong\n"
         "See instrument-scan(1).";
}

}  // namespace scan
