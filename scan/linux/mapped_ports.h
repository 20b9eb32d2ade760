// The ports of a Linux scan from the COM port map, with the machine's roots given, so that tests
// can load the map from a fake sysfs and /dev as the window does.
#pragma once

#include <string>
#include <vector>

#include "platform/port_advice/missing_ports.h"
#include "scan/system_ports.h"

namespace scan {

// FindSystemPorts with the map discovered and explained under `roots`.
SystemPorts FindMappedPorts(const std::vector<std::string>& requested, const serial::AdapterLookRoots& roots);

}  // namespace scan
