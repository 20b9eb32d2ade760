// Whether two names lead to one terminal device: a by-id link and the node it points to, or a
// second node of the same device (mknod, as a container's --device makes one). The COM port map
// may name one device twice, and a search must not take the second name for another port.
#pragma once

#include <string>
#include <vector>

#include "platform/ports/linux/port_map.h"

namespace serial {

// The same device number when both are character devices; otherwise (a name that is no
// device, or not there) the same path once symbolic links are resolved.
bool SameDevice(const std::string& first, const std::string& second);

// An entry of the map whose device an entry with a lower COM number already leads to.
struct SharedDevice {
  int com = 0;
  int firstCom = 0;  // the lowest COM number that leads to the same device
};

// Every such entry, in COM order.
std::vector<SharedDevice> SharedDevices(const PortMap& map);

// "COM2 (/dev/pts/3) leads to the same device as COM1 (/dev/ttyUSB0)", the paths escaped for a
// terminal (they come from the environment).
std::string DescribeSharedDevice(const SharedDevice& shared, const PortMap& map);

}  // namespace serial
