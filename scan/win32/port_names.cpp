// The names of ports on a Windows command line: COMn for any n, opened as "\\.\COMn" (the only
// spelling that reaches COM10 and above).
#include "scan/port_names.h"

#include <limits>
#include <optional>

#include "platform/ports/com_name.h"
#include "scan/win32/listed_ports.h"

namespace scan {

namespace {

std::optional<int> ComNumber(const std::string& text) {
  return serial::ComNumberOf(text, std::numeric_limits<int>::max());
}

}  // namespace

// A text is a port name only when it parses as a COM name, whatever its number.
bool IsPortName(const std::string& text) { return ComNumber(text).has_value(); }

// The name is rebuilt from its number, so any spelling ComNumberOf accepts comes out as "COM" plus
// digits; a text that does not parse is returned unchanged.
std::string CanonicalPortName(const std::string& port) {
  const std::optional<int> com = ComNumber(port);
  return com ? "COM" + std::to_string(*com) : port;
}

std::string PortOptionHelp() { return "A port to search: COMn, whatever its number (repeatable)"; }

std::string PortOptionExpects() { return "a port name such as COM3"; }

// kListedPortsKey is spliced in, so the help names the same registry key that ListedPortNames
// opens.
std::string HelpFooter() {
  return std::string("Ports: every serial port Windows lists (") + kListedPortsKey +
         ")\n"
         "unless --port names them.\n"
         "Exit status, the first that applies:\n"
         "  130, 143  stopped by Ctrl-C or Ctrl-Break, by closing the console; the results so far were printed\n"
         "  2         a usage error, no port could be searched, or the results could not be written\n"
         "  3         a fault: a fault finding on a port's line (a link below --min-quality too),\n"
         "            a port lost partway or left to another master\n"
         "  4         with --compare: the scan differs from the baseline\n"
         "  1         no address answered\n"
         "  0         an address answered and nothing is wrong";
}

}  // namespace scan
