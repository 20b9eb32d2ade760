/*
 * Reads the port setting from the environment, then gathers the port map with its warnings and
 * empty-map advice, and explains missing ports only when asked.
 */
#include "platform/posix_serial/port_map_loader.h"

#include <cstdlib>

namespace serial {

std::optional<std::string_view> PortSetting() {
  const char* value = std::getenv("INSTRUMENT_SEARCH_PORTS");
  // A variable set to an empty string still gives a value, which differs from an unset one.
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

LoadedPortMap LoadPortMap(const std::optional<std::string_view>& setting, const AdapterLookRoots& roots,
                          MissingPorts missing) {
  LoadedPortMap loaded;
  loaded.map = BuildPortMap(setting, roots.sysfsRoot, roots.devRoot, roots.procRoot);
  // The warnings are copied out of the map, so a caller can report them without looking into it.
  loaded.warnings = loaded.map.warnings;
  loaded.advice = AdviceForEmptyMap(loaded.map);
  // With kNotLookedFor, problems stays empty and no look through sysfs or module tables happens.
  if (missing == MissingPorts::kExplained) loaded.problems = ExplainMissingPorts(loaded.map, roots);
  return loaded;
}

}  // namespace serial
