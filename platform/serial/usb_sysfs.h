// The facts of a USB serial adapter as Linux's sysfs gives them, read without opening the
// device.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/serial/usb_facts.h"

namespace serial {

// The USB facts of the terminal device `device` (a /dev path; a symlink such as a
// /dev/serial/by-id/ entry is followed to its device) from `sysfsRoot`/class/tty/NAME/device:
// the USB device above it gives the ids (idVendor, idProduct), serial, manufacturer and
// product, the interface below that its driver, the device's sysfs name the USB path, and an
// FTDI port its latency_timer. nullopt for a device that sits on no USB device (a UART, a
// pseudo-terminal) or that sysfs does not know.
std::optional<UsbFacts> ReadUsbFacts(const std::string& device, const std::filesystem::path& sysfsRoot);

}  // namespace serial
