// The names Windows shows people for its serial ports (Device Manager's "USB Serial Port
// (COM3)"), from SetupAPI: the friendly name of each present device of the Ports class, found
// by the "PortName" value of the device's own registry key.
#pragma once

#include <map>
#include <string>

namespace scan {

// Port name in capitals ("COM3") -> the device's friendly name (UTF-8), for every present
// port device that has both.
std::map<std::string, std::string> FriendlyPortNames();

}  // namespace scan
