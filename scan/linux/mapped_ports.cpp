// The ports of a Linux scan: the COM port map as the window builds it (INSTRUMENT_SEARCH_PORTS,
// else the serial devices sysfs knows), or the COM names and device paths given with --port;
// and, as the window says them, why USB serial adapters that are plugged in have no port.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/serial/com_name.h"
#include "platform/serial/missing_ports.h"
#include "platform/serial/port_map.h"
#include "platform/serial/same_device.h"
#include "platform/serial/stderr_line.h"
#include "scan/linux/port_list.h"
#include "scan/system_ports.h"

namespace scan {

namespace {

std::optional<std::string_view> PortSetting() {
  const char* value = std::getenv("INSTRUMENT_SEARCH_PORTS");
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

// Whether the ports to scan come from the COM port map: all of them, or some named COMn.
bool PortsComeFromTheMap(const std::vector<std::string>& requested) {
  return requested.empty() || std::any_of(requested.begin(), requested.end(), [](const std::string& port) {
           return serial::ComNumberOf(port, serial::kHighestMappedCom).has_value();
         });
}

// The whole map is searched by device: a device that two COM names lead to is one port.
void WarnOfSharedDevices(const serial::PortMap& map, const std::string& programName) {
  for (const serial::SharedDevice& shared : serial::SharedDevices(map)) {
    serial::WriteStderrLine(programName + ": warning: " + serial::DescribeSharedDevice(shared, map) +
                            "; it is searched once, as COM" + std::to_string(shared.firstCom));
  }
}

// The COM port map as the window builds it, its warnings and advice said in our own name. The
// advice on an empty map (plug in an adapter, ...) is for a scan that takes its ports from it.
serial::PortMap LoadPortMap(const std::vector<std::string>& requested, const std::string& programName) {
  const serial::PortMap map = serial::BuildPortMap(PortSetting(), "/sys", "/dev");
  for (const std::string& warning : map.warnings) serial::WriteStderrLine(programName + ": warning: " + warning);
  if (requested.empty()) WarnOfSharedDevices(map, programName);
  if (!PortsComeFromTheMap(requested)) return map;
  if (const auto advice = serial::AdviceForEmptyMap(map, programName)) serial::WriteStderrLine(*advice);
  return map;
}

}  // namespace

SystemPorts FindSystemPorts(const std::vector<std::string>& requested, const std::string& programName) {
  const serial::PortMap map = LoadPortMap(requested, programName);
  SystemPorts ports{.targets = BuildPortList(requested, map, "/dev", "/sys"), .problems = {}};
  // An empty discovery has had its advice; an empty setting is the user's choice, worth a word.
  if (ports.targets.empty() && !map.discovered) {
    serial::WriteStderrLine(programName + ": INSTRUMENT_SEARCH_PORTS names no port; name one there or with --port");
  }
  if (PortsComeFromTheMap(requested)) ports.problems = serial::ExplainMissingPorts(map, programName);
  for (const std::string& problem : ports.problems) serial::WriteStderrLine(problem);
  return ports;
}

}  // namespace scan
