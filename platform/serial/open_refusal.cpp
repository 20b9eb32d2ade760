#include "platform/serial/open_refusal.h"

#include <cerrno>

#include "platform/ports/linux/session_terminals.h"

namespace serial {

namespace {

OpenedTerminal Refused(OpenFailure failure, int error, SpecialTerminal special = SpecialTerminal::kNone) {
  OpenedTerminal refused;
  refused.failure = failure;
  refused.error = error;
  refused.special = special;
  return refused;
}

}  // namespace

std::optional<OpenedTerminal> RefusalOfNode(const struct stat& node) {
  // A FIFO, a socket or a file is no port, and opening a FIFO would already stall its writer.
  if (!S_ISCHR(node.st_mode) || !IsTerminalDevice(node.st_rdev)) return Refused(OpenFailure::kNotTerminal, ENOTTY);
  const SpecialTerminal special = SpecialTerminalOf(node.st_rdev);
  // /dev/tty stands for the controlling terminal: this program's own, when it has one.
  const bool ownThroughTty = special == SpecialTerminal::kControllingTerminal && OwnControllingTerminal();
  if (ownThroughTty || OwnTerminals().count(node.st_rdev) != 0) return Refused(OpenFailure::kOwnTerminal, EBUSY);
  if (special != SpecialTerminal::kNone) return Refused(OpenFailure::kNotSerialPort, ENODEV, special);
  return std::nullopt;
}

}  // namespace serial
