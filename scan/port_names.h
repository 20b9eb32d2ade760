// What the command line says about ports, which differs by system: the names --port takes, and
// the help's last lines (where the ports come from, the exit statuses).
//
// Every system defines IsPortName, CanonicalPortName, PortOptionHelp, PortOptionExpects and
// HelpFooter, in its own port_names.cpp:
//  - Linux (scan/linux/port_names.cpp): COM1 to COM8 of the COM port map, or a device path;
//  - Windows (scan/win32/port_names.cpp): COMn for any n.
#pragma once

#include <string>

namespace scan {

// Whether --port takes `text` as a port.
bool IsPortName(const std::string& text);

// A port as the scan names it: a COM name in capitals whatever case was typed ("com3" is
// "COM3"); anything else as given.
std::string CanonicalPortName(const std::string& port);

// The help's line for --port, and what its value must be, in words, for every message about it.
std::string PortOptionHelp();
std::string PortOptionExpects();

// The help's last lines: where the ports come from, the exit statuses, where to read more.
std::string HelpFooter();

}  // namespace scan
