// The facts of a USB serial adapter as Linux's sysfs gives them, and the driver of any terminal
// device, read without opening the device.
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

// The driver of the device behind the terminal device `device` (a /dev path, links followed),
// the name of `sysfsRoot`/class/tty/NAME/device/driver: "serial8250" or "serial" (8250 on PNP
// or PCI) for a UART, the USB serial driver for a converter ("ftdi_sio", "pl2303"; ch341's
// port driver is "ch341-uart"), "cdc_acm" for a modem. nullopt for a terminal without a device
// (a pseudo-terminal, a virtual console) or one whose device has no driver bound.
std::optional<std::string> ReadTerminalDriver(const std::string& device, const std::filesystem::path& sysfsRoot);

// The first line of a sysfs attribute, trailing blanks removed; nullopt when it is missing or
// empty.
std::optional<std::string> ReadAttribute(const std::filesystem::path& path);

}  // namespace serial
