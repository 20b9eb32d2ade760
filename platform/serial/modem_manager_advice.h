// ModemManager probes every new serial adapter for a modem: it opens the port for a few seconds
// after the adapter appears, as root, so other users cannot see its open descriptors. A udev
// property makes it leave an adapter alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/serial/usb_facts.h"

namespace serial {

// The name of its process (/proc/PID/comm).
inline constexpr std::string_view kModemManager = "ModemManager";

// How to keep ModemManager away from the device at `path`: the udev property
// ENV{ID_MM_DEVICE_IGNORE}="1" in a rule for the adapter's ids (`usb`), or for the device's
// kernel name when its ids are not known, with the file to put it in and how to apply it.
// Unescaped.
std::string ModemManagerAdvice(const std::string& path, const std::optional<UsbFacts>& usb);

}  // namespace serial
