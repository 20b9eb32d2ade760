// ModemManager probes every new serial adapter for a modem: it opens the port for a few seconds
// after the adapter appears, as root, so other users cannot see its open descriptors. A udev
// property makes it leave an adapter alone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ports/usb_facts.h"
#include "platform/serial/terminal_device.h"

namespace serial {

// The name of its process (/proc/PID/comm).
inline constexpr std::string_view kModemManager = "ModemManager";

// Whether ModemManager's probe may be what holds a port whose open failed as `opened` says: it
// was busy or marked exclusive, no other program is known to hold it, and a ModemManager process
// runs under `procRoot`. Its descriptors are hidden from other users; as root it is named as the
// holder like any program.
bool ModemManagerMayHold(const OpenedTerminal& opened, const std::filesystem::path& procRoot = "/proc");

// How to keep ModemManager away from the device at `path`: the udev property
// ENV{ID_MM_DEVICE_IGNORE}="1" in a rule for the adapter's ids (`usb`), or for the device's
// kernel name when its ids are not known, with the file to put it in and how to apply it.
// Unescaped.
std::string ModemManagerAdvice(const std::string& path, const std::optional<UsbFacts>& usb);

}  // namespace serial
