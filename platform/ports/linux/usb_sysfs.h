// The facts of a USB serial adapter as Linux's sysfs gives them, read without opening the
// device.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ports/usb_facts.h"

namespace serial {

// The USB facts of the terminal device `device` (a /dev path; a symlink such as a
// /dev/serial/by-id/ entry is followed to its device) from `sysfsRoot`/class/tty/NAME/device:
// the USB device above it gives the ids (idVendor, idProduct), serial, manufacturer and
// product, the interface below that its driver, the device's sysfs name the USB path, and an
// FTDI port its latency_timer. nullopt for a device that sits on no USB device (a UART, a
// pseudo-terminal) or that sysfs does not know.
std::optional<UsbFacts> ReadUsbFacts(const std::string& device, const std::filesystem::path& sysfsRoot);

// The same facts for the USB interface folder `interface` (a /sys/bus/usb/devices/1-1.4:1.0
// entry, links followed), which need not have a tty: the device above it and its driver, none
// when no driver is bound. nullopt when no USB device is above it.
std::optional<UsbFacts> ReadInterfaceFacts(const std::filesystem::path& interface,
                                           const std::filesystem::path& sysfsRoot);

// The first line of a sysfs attribute, trailing blanks removed; nullopt when it is missing or
// empty.
std::optional<std::string> ReadAttribute(const std::filesystem::path& path);

}  // namespace serial
