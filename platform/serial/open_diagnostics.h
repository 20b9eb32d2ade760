// Why a port could not be opened, for standard error. The program's log names no cause, so a
// user whose adapter is held by another program, or who lacks the right to use it, learns it
// here.
#pragma once

#include <string>

#include "platform/serial/terminal_device.h"

namespace serial {

// The line to print for a failed open of COM`comNumber` at `path`, or an empty string when
// the failure is normal and needs no word: an absent device (the probe stops at the first
// one by design) or a path that is no terminal. `group` is the device's group for the remedy
// of a refused open (see DeviceGroupOf).
std::string ExplainOpenFailure(int comNumber, const std::string& path, const OpenedTerminal& failure,
                               const std::string& group);

// The name of the group that owns the device (following symlinks), its number when the group
// has no name, "dialout" when the device cannot be examined.
std::string DeviceGroupOf(const std::string& path);

}  // namespace serial
