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

bool IsPortName(const std::string& text) { return ComNumber(text).has_value(); }

std::string CanonicalPortName(const std::string& port) {
  const std::optional<int> com = ComNumber(port);
  return com ? "COM" + std::to_string(*com) : port;
}

std::string PortOptionHelp() { return "A port to search: COMn, whatever its number (repeatable)"; }

std::string PortOptionExpects() { return "a port name such as COM3"; }

std::string HelpFooter() {
  return std::string("Ports: every serial port Windows lists (") + kListedPortsKey +
         ")\n"
         "unless --port names them.\n"
         "Exit status: 0 an address answered, 1 none did, 2 a usage error, no port could be searched or the\n"
         "results could not be written, 130 after Ctrl-C or Ctrl-Break, 143 when the console was closed.";
}

}  // namespace scan
