// The serial ports Windows lists: the values of HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM,
// which every serial port driver fills with its ports' names ("COM3") while they are there.
#pragma once

#include <string>
#include <vector>

namespace scan {

inline constexpr char kListedPortsKey[] = "HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM";

// The names of the ports listed now, each once: COM names in the order of their numbers
// (COM2 before COM10), then any other names in the order of their letters. Empty when the key
// does not exist, which is how Windows says there is no serial port.
std::vector<std::string> ListedPortNames();

}  // namespace scan
