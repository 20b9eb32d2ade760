/*
 * Turns the --port names, or the whole COM port map, into ordered targets. Each target gets a
 * device, a COM number or both, and a duplicate is dropped in favour of where it was first named.
 * Only after that are the by-id and by-path links and the USB facts read, and only for targets
 * that have a device.
 */
#include "scan/linux/port_list.h"

#include <algorithm>
#include <optional>

#include "platform/ports/com_name.h"
#include "platform/ports/linux/same_device.h"
#include "platform/ports/linux/usb_sysfs.h"
#include "scan/linux/serial_links.h"
#include "scan/scan_options.h"

namespace scan {

namespace {

namespace fs = std::filesystem;

std::optional<int> ComNumberOfDevice(const std::string& device, const serial::PortMap& map) {
  for (const auto& [com, path] : map.devices) {
    // Returns the first COM the loop meets whose device SameDevice matches, so a path given by
    // another name can still find its COM number.
    if (serial::SameDevice(path, device)) return com;
  }
  return std::nullopt;
}

serial::Mapping OriginOf(const serial::PortMap& map) {
  return map.discovered ? serial::Mapping::kDiscovered : serial::Mapping::kNamedByUser;
}

PortTarget MappedTarget(int com, const serial::PortMap& map) {
  PortTarget target;
  target.com = com;
  const auto entry = map.devices.find(com);
  // A COMn the map does not name keeps an empty device and is later reported absent.
  if (entry != map.devices.end()) target.device = entry->second;
  target.origin = OriginOf(map);
  return target;
}

PortTarget TargetOf(const std::string& requested, const serial::PortMap& map) {
  if (const auto com = serial::ComNumberOf(requested, serial::kHighestMappedCom)) return MappedTarget(*com, map);
  PortTarget target;
  target.device = requested;
  target.com = ComNumberOfDevice(requested, map);
  target.origin = serial::Mapping::kNamedOnCommandLine;
  return target;
}

bool NamedBefore(const std::vector<PortTarget>& targets, const PortTarget& target) {
  return std::any_of(targets.begin(), targets.end(), [&](const PortTarget& earlier) {
    // Targets without a device are told apart by COM number alone and never match a target that
    // has one. So COM5 named twice, unmapped, yields one target.
    if (target.device.empty()) return earlier.device.empty() && earlier.com == target.com;
    return !earlier.device.empty() && serial::SameDevice(earlier.device, target.device);
  });
}

}  // namespace

std::vector<PortTarget> BuildPortList(const std::vector<std::string>& requested, const serial::PortMap& map,
                                      const fs::path& devRoot, const fs::path& sysfsRoot) {
  std::vector<PortTarget> targets;
  const auto add = [&targets](PortTarget target) {
    if (!NamedBefore(targets, target)) targets.push_back(std::move(target));
  };
  if (requested.empty()) {
    for (const auto& entry : map.devices) add(MappedTarget(entry.first, map));
  }
  for (const std::string& name : requested) add(TargetOf(name, map));
  for (PortTarget& target : targets) {
    // With no device there is no link or sysfs entry to read.
    if (target.device.empty()) continue;
    target.byId = SerialLinkOf(target.device, devRoot, "by-id");
    target.byPath = SerialLinkOf(target.device, devRoot, "by-path");
    target.usb = serial::ReadUsbFacts(target.device, sysfsRoot);
  }
  return targets;
}

}  // namespace scan
