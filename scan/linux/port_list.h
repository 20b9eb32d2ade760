// The ports a scan searches, resolved once on the main thread before any port is opened.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ports/linux/port_map.h"
#include "scan/port_scan.h"

namespace scan {

// `requested` as given with --port, in order: "COMn" (serial::ComNumberOf) is looked up
// in `map` (a COMn it does not name becomes a target without a device, reported absent);
// anything else is a device path used as given, with its COM number when the map names the
// same device (serial::SameDevice). Empty `requested`: every port of the map in COM order.
// A device named twice, on the command line or in the map, is searched once, where it was
// first named. Each target gets its by-id
// name under `devRoot` and, for a USB adapter, its USB facts under `sysfsRoot`.
std::vector<PortTarget> BuildPortList(const std::vector<std::string>& requested, const serial::PortMap& map,
                                      const std::filesystem::path& devRoot, const std::filesystem::path& sysfsRoot);

}  // namespace scan
