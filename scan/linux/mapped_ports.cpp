// The ports of a Linux scan: the COM port map as the window loads it (INSTRUMENT_SEARCH_PORTS,
// else the serial devices sysfs knows), or the COM names and device paths given with --port;
// and, as the window says them, why USB serial adapters that are plugged in have no port.
#include "scan/linux/mapped_ports.h"

#include <algorithm>

#include "platform/ports/com_name.h"
#include "platform/ports/linux/same_device.h"
#include "platform/posix_serial/port_map_loader.h"
#include "platform/text/stderr_messages.h"
#include "scan/linux/port_list.h"

namespace scan {

namespace {

// Whether the ports to scan come from the COM port map: all of them, or some named COMn.
bool PortsComeFromTheMap(const std::vector<std::string>& requested) {
  return requested.empty() || std::any_of(requested.begin(), requested.end(), [](const std::string& port) {
           return serial::ComNumberOf(port, serial::kHighestMappedCom).has_value();
         });
}

// The whole map is searched by device: a device that two COM names lead to is one port.
void WarnOfSharedDevices(const serial::PortMap& map) {
  for (const serial::SharedDevice& shared : serial::SharedDevices(map)) {
    messages::Warn(serial::DescribeSharedDevice(shared, map) + "; it is searched once, as COM" +
                   std::to_string(shared.firstCom));
  }
}

// The map's warnings. The advice on an empty map (plug in an adapter, ...) is for a scan that
// takes its ports from it.
void SayWhatTheMapTells(const serial::LoadedPortMap& loaded, const std::vector<std::string>& requested,
                        bool fromTheMap) {
  for (const std::string& warning : loaded.warnings) messages::Warn(warning);
  if (requested.empty()) WarnOfSharedDevices(loaded.map);
  if (fromTheMap && loaded.advice) messages::Say(*loaded.advice);
}

}  // namespace

SystemPorts FindMappedPorts(const std::vector<std::string>& requested, const serial::AdapterLookRoots& roots) {
  const bool fromTheMap = PortsComeFromTheMap(requested);
  const serial::LoadedPortMap loaded =
      serial::LoadPortMap(serial::PortSetting(), roots,
                          fromTheMap ? serial::MissingPorts::kExplained : serial::MissingPorts::kNotLookedFor);
  SayWhatTheMapTells(loaded, requested, fromTheMap);
  SystemPorts ports{.targets = BuildPortList(requested, loaded.map, roots.devRoot, roots.sysfsRoot), .problems = {}};
  // An empty discovery has had its advice; an empty setting is the user's choice, worth a word.
  if (ports.targets.empty() && !loaded.map.discovered) {
    messages::Say("INSTRUMENT_SEARCH_PORTS names no port; name one there or with --port");
  }
  // Kept as they are said, for the JSON report's "problems".
  for (const std::string& problem : loaded.problems) ports.problems.push_back(messages::Attributed(problem));
  for (const std::string& problem : ports.problems) messages::WriteLine(problem);
  return ports;
}

SystemPorts FindSystemPorts(const std::vector<std::string>& requested) { return FindMappedPorts(requested, {}); }

}  // namespace scan
