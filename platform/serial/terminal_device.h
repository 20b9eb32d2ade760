// Opening, configuring and closing a terminal device the way Windows treats a serial port:
// exclusively, with empty queues, as a raw 8-bit line.
#pragma once

#include <termios.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/holder_watch.h"
#include "platform/serial/modem_lines.h"
#include "platform/serial/terminal_kind.h"
#include "platform/serial/winserial.h"

namespace serial {

enum class OpenFailure {
  kNone,
  kAbsent,         // no such device (ENOENT, ENXIO, ENODEV)
  kBusy,           // another program holds it (a lock, a lock file, an open descriptor)
  kStaleMark,      // in exclusive mode (TIOCEXCL), yet no program that can be seen holds it
  kDenied,         // no permission (EACCES, EPERM)
  kNotTerminal,    // no terminal device at all
  kNotSerialPort,  // a terminal that is no serial line (`special` says which)
  kOwnTerminal,    // the terminal this program runs in
  kOther,
};

struct OpenedTerminal {
  int fd = -1;  // -1 when the open failed
  OpenFailure failure = OpenFailure::kNone;
  int error = 0;                                     // errno of the failed step
  std::string heldBy;                                // for kBusy: who or what holds it ("cat, PID 4242")
  std::string holderName;                            // for kBusy: the holding process's name, when known
  SpecialTerminal special = SpecialTerminal::kNone;  // for kNotSerialPort
  bool holdersUnseen = false;                        // for kStaleMark: other users' processes could not be looked at
  bool markedExclusive = false;      // the port is in exclusive mode for this open, so its close lifts it
  std::optional<termios> savedLine;  // the line settings the port had, put back at close
  // Whatever the open's outcome: a sentence for each thing met on the way that the user should
  // know of (a lock file's name that is no lock file), without the program's name and escaped.
  std::vector<std::string> warnings;
};

// Opens `path` non-blocking and exclusively, as Windows opens a serial port: an flock that
// every cooperating program (and root) respects, plus TIOCEXCL against others; then empties
// both queues so bytes left over from an earlier exchange cannot pass for the start of the next
// reply. Before anything is opened (opening can already disturb another program's line):
//  - a path that is no terminal device, a terminal that is no serial line (the console,
//    /dev/ptmx, virtual consoles, /dev/tty) and this program's own terminal are refused, by
//    device number, so a symlink does not hide them;
//  - a live UUCP lock file in `lockDirectories` naming it (by names below `devRoot`; see
//    uucp_lock.h), or another process that has it open (device_holders.h), makes it busy; a
//    name there that is no regular file is no lock, and is named in the warnings.
//    Without `holderWatch` every open looks through all processes for that; with it, only the
//    opens the watch asks for do (holder_watch.h), for a program that opens a port many times.
// A port that another program has put in exclusive mode is busy for a user without root (the
// kernel refuses the open); when no program holds it, the mark is stale: root, whom the mark
// does not stop, takes the port and lifts the mark at close, and the refusal of anyone else
// says it is stale (kStaleMark).
OpenedTerminal OpenTerminalExclusively(const std::string& path,
                                       const std::vector<std::filesystem::path>& lockDirectories,
                                       const std::filesystem::path& devRoot, HolderWatch* holderWatch = nullptr);

// Puts back the line settings the port had before this open, lifts exclusive mode when this
// open holds it (on a pseudo-terminal it would outlive us) and closes; the lock goes with the
// descriptor.
void CloseTerminal(const OpenedTerminal& opened);

// Raw 8N1 at settings.BaudRate without flow control of any kind, DTR and RTS lowered through
// `modemLines` (a three-wire cable needs neither, and an instrument must not see them
// raised), reads returning single bytes (timing is done by the caller). Only 8 data bits, no
// parity, one stop bit and no handshake are offered; a DCB asking for more, or a rate the
// system has no speed for, is refused before anything changes. False also when the device
// did not take every setting (checked by reading them back) or refused to lower the lines.
bool ConfigureRawLine(int fd, const DCB& settings, ModemLines& modemLines);

}  // namespace serial
