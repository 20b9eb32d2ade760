// Opening, configuring and closing a terminal device the way Windows treats a serial port:
// exclusively, with empty queues, as a raw 8-bit line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/serial/modem_lines.h"
#include "platform/serial/winserial.h"

namespace serial {

enum class OpenFailure {
  kNone,
  kAbsent,       // no such device (ENOENT, ENXIO, ENODEV)
  kBusy,         // another program holds it (EWOULDBLOCK from the lock, EBUSY)
  kDenied,       // no permission (EACCES, EPERM)
  kNotTerminal,  // opened, but it is no terminal
  kOther,
};

struct OpenedTerminal {
  int fd = -1;  // -1 when the open failed
  OpenFailure failure = OpenFailure::kNone;
  int error = 0;                 // errno of the failed step
  std::string heldBy;            // for kBusy: what shows another program's hold, when more than errno
  bool markedExclusive = false;  // this open set TIOCEXCL, so its close must lift it
};

// Opens `path` non-blocking and exclusively: an flock that every cooperating program (and
// root) respects, plus TIOCEXCL against others; then empties both queues so bytes left over
// from an earlier exchange cannot pass for the start of the next reply. A port counts as held
// by another program, and is not opened, when a live UUCP lock file in `lockDirectories`
// names it (looked for first, by names below `devRoot`; see uucp_lock.h), and a port that
// another program has put in exclusive mode (TIOCEXCL, which does not stop root) is closed
// again with its mark left as it is.
OpenedTerminal OpenTerminalExclusively(const std::string& path,
                                       const std::vector<std::filesystem::path>& lockDirectories,
                                       const std::filesystem::path& devRoot);

// Lifts TIOCEXCL when this open set it (on a pseudo-terminal it would outlive us) and
// closes; the lock goes with the descriptor.
void CloseTerminal(int fd, bool markedExclusive);

// Raw 8N1 at settings.BaudRate without flow control of any kind, DTR and RTS lowered through
// `modemLines` (a three-wire cable needs neither, and an instrument must not see them
// raised), reads returning single bytes (timing is done by the caller). Only 8 data bits, no
// parity, one stop bit and no handshake are offered; a DCB asking for more, or a rate the
// system has no speed for, is refused before anything changes. False also when the device
// did not take every setting (checked by reading them back) or refused to lower the lines.
bool ConfigureRawLine(int fd, const DCB& settings, ModemLines& modemLines);

}  // namespace serial
