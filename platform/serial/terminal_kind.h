// What a terminal device's number (major and minor) says about it, whatever path names it: a
// symlink or a node made elsewhere leads to the same device. Linux gives the terminals that are
// no serial line fixed numbers (Documentation/admin-guide/devices.txt).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace serial {

enum class SpecialTerminal {
  kNone,                  // may be a serial port
  kControllingTerminal,   // /dev/tty (5:0): whichever terminal controls the process that opens it
  kConsole,               // /dev/console (5:1)
  kPtyMultiplexer,        // /dev/ptmx, /dev/pts/ptmx (5:2): each open makes a new pseudo-terminal
  kVirtualConsole,        // /dev/tty0 .. /dev/tty63 (4:0..63): the screen's text consoles
  kPseudoTerminalMaster,  // the master side of a pseudo-terminal (majors 2 and 128..135)
};

SpecialTerminal SpecialTerminalOf(dev_t device);

// Whether the character device `device` belongs to a terminal driver, by the ranges of numbers
// the kernel lists in `procRoot`/tty/drivers (readable by every user), so a device that is no
// terminal (/dev/null) is known without opening it. True when the list cannot be read: the
// open then finds out.
bool IsTerminalDevice(dev_t device, const std::filesystem::path& procRoot = "/proc");

// N of /dev/pts/N for the slave side of a pseudo-terminal; nullopt for any other device.
std::optional<unsigned> PseudoTerminalIndex(dev_t device);

// The number every /dev/ptmx descriptor has: the master sides of pseudo-terminals.
dev_t PtyMultiplexerDevice();

}  // namespace serial
