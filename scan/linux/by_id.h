// The stable name of a serial device: the link under /dev/serial/by-id/ that udev makes for a
// USB adapter from its maker, model and serial number, so that two adapters can be told apart
// and pinned whatever ttyUSB number they get.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace scan {

// The path of the entry of `devRoot`/serial/by-id whose link resolves to the same device as
// `device`: `device` itself when it is such an entry, otherwise the first in name order.
// nullopt when none does (no such folder, a device that is no USB adapter, a device that does
// not exist).
std::optional<std::string> ByIdNameOf(const std::string& device, const std::filesystem::path& devRoot);

}  // namespace scan
