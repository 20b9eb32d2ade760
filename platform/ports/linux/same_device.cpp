/*
 * Decides whether two names reach one device and, for a COM port map, which entries repeat a
 * device that a lower entry already reaches. SharedDevices applies SameDevice to pairs of entries
 * in COM order, and DescribeSharedDevice words each result.
 */
#include "platform/ports/linux/same_device.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/text/terminal_escape.h"

namespace serial {

namespace {

namespace fs = std::filesystem;

// A path that does not exist stays as it is written.
fs::path RealPath(const std::string& path) {
  std::error_code error;
  const fs::path real = fs::weakly_canonical(path, error);
  // weakly_canonical resolves links in the part of the path that exists. On an error the path is
  // only normalised lexically, so "/dev/./x" still equals "/dev/x".
  return error ? fs::path(path).lexically_normal() : real;
}

std::optional<dev_t> CharacterDeviceOf(const std::string& path) {
  struct stat node {};
  if (::stat(path.c_str(), &node) != 0 || !S_ISCHR(node.st_mode)) return std::nullopt;
  return node.st_rdev;
}

std::string Named(int com, const PortMap& map) {
  return "COM" + std::to_string(com) + " (" + EscapeForTerminal(map.devices.at(com)) + ")";
}

}  // namespace

bool SameDevice(const std::string& first, const std::string& second) {
  const std::optional<dev_t> firstDevice = CharacterDeviceOf(first);
  const std::optional<dev_t> secondDevice = CharacterDeviceOf(second);
  // Comparing st_rdev makes a node made by mknod equal to the original, even though the paths
  // differ.
  if (firstDevice && secondDevice) return *firstDevice == *secondDevice;
  return RealPath(first) == RealPath(second);
}

std::vector<SharedDevice> SharedDevices(const PortMap& map) {
  std::vector<SharedDevice> shared;
  for (auto entry = map.devices.begin(); entry != map.devices.end(); ++entry) {
    // Earlier entries are scanned from the lowest number, and the loop stops at the first match.
    // So when COM1, COM2 and COM3 share one device, COM2 and COM3 both report COM1.
    for (auto earlier = map.devices.begin(); earlier != entry; ++earlier) {
      if (!SameDevice(earlier->second, entry->second)) continue;
      shared.push_back({entry->first, earlier->first});
      break;
    }
  }
  return shared;
}

std::string DescribeSharedDevice(const SharedDevice& shared, const PortMap& map) {
  return Named(shared.com, map) + " leads to the same device as " + Named(shared.firstCom, map);
}

}  // namespace serial
