// Devices that are never opened as ports, told from the node alone before any open: what is no
// terminal device, the terminals that are no serial line, and the terminal this program runs in
// (opening it for an exchange would set the user's own screen to 9600 baud raw and eat the
// keystrokes).
#pragma once

#include <sys/stat.h>

#include <optional>

#include "platform/serial/terminal_device.h"

namespace serial {

// The refusal for the node `node` (stat of the path, symlinks followed); nullopt when it may be
// a serial port.
std::optional<OpenedTerminal> RefusalOfNode(const struct stat& node);

}  // namespace serial
