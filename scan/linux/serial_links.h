// The stable names of a serial device that udev makes: the link under /dev/serial/by-id/ from
// a USB adapter's maker, model and serial number, and the one under /dev/serial/by-path/ from
// the port it is plugged into. Adapters without a serial number (most CH340s) share one by-id
// name, of which udev keeps one link, so by-path is what tells them apart; either pins a
// device whatever ttyUSB number it gets.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace scan {

// The path of the entry of `devRoot`/serial/`folder` ("by-id" or "by-path") whose link
// resolves to the same device as `device`: `device` itself when it is such an entry, otherwise
// the first in name order. nullopt when none does (no such folder, a device that is no USB
// adapter, a device that does not exist).
std::optional<std::string> SerialLinkOf(const std::string& device, const std::filesystem::path& devRoot,
                                        const std::string& folder);

}  // namespace scan
