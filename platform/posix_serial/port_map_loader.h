// The COM port map as a program loads it at the start of a search, with everything worth telling
// the user about it: the setting's warnings, the advice when discovery found no port and why
// plugged-in USB adapters have no port. One loader, so that the window and instrument-scan read
// the setting, discover and explain alike; each decides which of it to say and how.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/port_advice/missing_ports.h"
#include "platform/ports/linux/port_map.h"

namespace serial {

struct LoadedPortMap {
  PortMap map;
  std::vector<std::string> warnings;  // the setting's ignored entries, bare sentences
  std::optional<std::string> advice;  // AdviceForEmptyMap, a bare sentence
  std::vector<std::string> problems;  // ExplainMissingPorts, bare sentences
};

// INSTRUMENT_SEARCH_PORTS as the environment holds it; nullopt when it is not set.
std::optional<std::string_view> PortSetting();

// Whether the adapters without a port are looked for: a look through sysfs and the kernel's module
// tables that a caller searching only ports it named by path has no use for.
enum class MissingPorts { kExplained, kNotLookedFor };

// The map of `setting` (else discovered under `roots`), its warnings, the advice and the problems.
LoadedPortMap LoadPortMap(const std::optional<std::string_view>& setting, const AdapterLookRoots& roots,
                          MissingPorts missing = MissingPorts::kExplained);

}  // namespace serial
