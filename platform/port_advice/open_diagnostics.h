// Why a port could not be opened, for standard error. The program's log names no cause, so a
// user whose adapter is held by another program, or who lacks the right to use it, learns it
// here.
#pragma once

#include <optional>
#include <string>

#include "platform/ports/port_origin.h"
#include "platform/ports/usb_facts.h"
#include "platform/serial/terminal_device.h"

namespace serial {

// What the file system says about a device node.
struct NodeFacts {
  std::string owner;  // the owner's user name, its number when it has none
  std::string group;  // the group's name, its number when it has none
  unsigned gid = 0;
  unsigned mode = 0;  // st_mode: the kind of file and its permission bits
};

// The node at `path`, symlinks followed; nullopt when it cannot be examined.
std::optional<NodeFacts> ExamineNode(const std::string& path);

// What a user who may not open the device `node` can do: join its group with "sudo usermod -aG"
// when that group may read and write it and is not root, otherwise ask an administrator (who
// may read and write it now, and a udev rule that would let the group "dialout" in). Unescaped.
std::string PermissionAdvice(const std::optional<NodeFacts>& node);

// The line to print for a failed open of COM`comNumber` at `path` (of `path` alone when no
// COM number names it), a sentence, or an empty string when the
// failure is normal and needs no word: a discovered device that is absent (the probe stops at
// the first one by design) or no terminal. A path the user named gets a word for those too:
// why it is no port, and, for an entry of INSTRUMENT_SEARCH_PORTS, where to correct it.
// `node` is what ExamineNode found at `path`: for a refused open, joining the device's group
// is advised only when that group may read and write it and is not root, otherwise an
// administrator must grant access; for a path that is no terminal, it tells what the path is
// instead. A terminal that is no serial line and the program's own terminal are named as such
// wherever the path came from; a stale exclusive mark says who can clear it (this program,
// messages::ProgramName, run as root). Control characters of the path, or of any name in the line, are escaped
// (EscapeForTerminal). The device is named as DeviceName names it, with `usb`'s adapter. A busy
// port that ModemManager may hold (`modemManagerMayHold`, from ModemManagerMayHold) gets
// ModemManagerAdvice for `usb`'s ids added.
std::string ExplainOpenFailure(std::optional<int> comNumber, const std::string& path, const OpenedTerminal& failure,
                               const std::optional<NodeFacts>& node, Mapping mapping,
                               const std::optional<UsbFacts>& usb = std::nullopt, bool modemManagerMayHold = false);

// How explanations name a device: "COM2 (/dev/ttyUSB1)", or the path alone when no COM number
// names it, and the USB adapter behind it when it is one (AdapterName):
// "COM2 (/dev/ttyUSB1) [FT232R USB UART, serial A50285BI]"; escaped for a terminal.
std::string DeviceName(std::optional<int> comNumber, const std::string& path,
                       const std::optional<UsbFacts>& usb = std::nullopt);

}  // namespace serial
