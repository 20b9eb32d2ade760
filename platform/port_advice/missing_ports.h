// Why a USB serial adapter that is plugged in has no port to search: sysfs shows its USB
// interface, which a serial driver of the kernel would take, yet no tty came of it, or the tty's
// node is one this user may not open. Read from sysfs, the kernel's module tables, /proc and
// the installed packages, all taken as roots so tests give a fake tree; nothing is opened.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/port_advice/serial_drivers.h"
#include "platform/ports/linux/port_map.h"

namespace serial {

// Where the look is made.
struct AdapterLookRoots {
  std::filesystem::path sysfsRoot = "/sys";
  std::filesystem::path devRoot = "/dev";
  std::filesystem::path procRoot = "/proc";
  std::filesystem::path modulesDir = RunningKernelModules();  // modules.dep and modules.alias
  std::filesystem::path systemRoot = "/";                     // installed programs, dpkg's records, udev's rules
};

// Who would open the ports: a user id and every group the user is in (root opens anything).
struct Credentials {
  unsigned uid = 0;
  std::vector<unsigned> groups;
};

// This process's real user and groups.
Credentials ProcessCredentials();

// When a discovered `map` is short of the USB serial adapters present (one has no tty, or a tty
// below a USB interface is not in the map), one line for each adapter that has no port or one
// `user` may not open, a sentence each. Nothing when every adapter's tty
// is in the map (a port that does not open is explained when it is opened), nor for a map given
// by the setting (the user chose its ports). An adapter is named by its ids, product and serial number and its USB
// path ("USB adapter 1a86:7523 [USB Serial] at USB 1-1.4"). The USB interfaces looked at are
// those of `sysfsRoot`/bus/usb/devices without a tty below them, with no driver or one a program
// claimed through usbfs, whose modalias a serial driver's alias matches (ReadSerialDriverAliases):
//  - the driver module is not loaded: it is named, with "sudo modprobe NAME";
//  - it is loaded, yet not bound to the interface: said so, and where brltty is installed or runs
//    it is named with the way to stop it (BrlttyAdvice);
// and the ttys below USB interfaces whose node under `devRoot` `user` may not read and write
// (by owner, group and mode): the device, "permission denied" and PermissionAdvice. Several
// interfaces of one adapter with the same cause give one line. Control characters of the
// adapter's strings are escaped (EscapeForTerminal).
std::vector<std::string> ExplainMissingPorts(const PortMap& map, const AdapterLookRoots& roots = {},
                                             const Credentials& user = ProcessCredentials());

}  // namespace serial
