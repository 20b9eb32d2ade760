/*
 * Classifies a character device by its major and minor numbers alone, so any path naming the same
 * device gives the same answer. SpecialTerminalOf maps the kernel's fixed numbers to a
 * SpecialTerminal kind. IsTerminalDevice matches the number against the driver ranges listed under
 * procfs. PseudoTerminalIndex recovers N of /dev/pts/N. The functions share no state and need no
 * call order.
 */
#include "platform/serial/terminal_kind.h"

#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace serial {

namespace {

constexpr unsigned kVirtualConsoleMajor = 4;  // minors 64 and up are the UARTs, ttyS0 on
constexpr unsigned kLastVirtualConsole = 63;
constexpr unsigned kSystemTerminalMajor = 5;
constexpr unsigned kOldPtyMasterMajor = 2;
constexpr unsigned kPtyMasterMajor = 128;
// UNIX98 pseudo-terminals: the kernel reserves eight majors for each side and numbers
// /dev/pts/N from 136:0 on.
constexpr unsigned kPtySlaveMajor = 136;
constexpr unsigned kPtyMajors = 8;

// True for the eight majors from `first` on: with first 128, major 135 is in and 136 is not.
bool InMajors(unsigned majorNumber, unsigned first) { return majorNumber >= first && majorNumber < first + kPtyMajors; }

// A line of tty/drivers: "serial  /dev/ttyS  4  64-111 serial" (the minors a single number or
// a range).
bool DriverLineCovers(const std::string& line, unsigned majorNumber, unsigned minorNumber) {
  std::istringstream fields(line);
  std::string driver, name, minors;
  unsigned driverMajor = 0;
  // A line with fewer than four fields, or for another major, covers nothing.
  if (!(fields >> driver >> name >> driverMajor >> minors) || driverMajor != majorNumber) return false;
  unsigned first = 0, last = 0;
  // "64-111" yields two numbers and matches minors 64 through 111; "0" yields one and matches only
  // minor 0.
  const int numbers = std::sscanf(minors.c_str(), "%u-%u", &first, &last);
  if (numbers < 1) return false;
  return minorNumber >= first && minorNumber <= (numbers == 2 ? last : first);
}

}  // namespace

SpecialTerminal SpecialTerminalOf(dev_t device) {
  const unsigned majorNumber = major(device);
  const unsigned minorNumber = minor(device);
  if (majorNumber == kSystemTerminalMajor) {
    switch (minorNumber) {
      case 0:
        return SpecialTerminal::kControllingTerminal;
      case 1:
        return SpecialTerminal::kConsole;
      case 2:
        return SpecialTerminal::kPtyMultiplexer;
      default:
        break;
    }
  }
  // Major 4 with a minor above 63 falls through to kNone, since those are the UARTs.
  if (majorNumber == kVirtualConsoleMajor && minorNumber <= kLastVirtualConsole)
    return SpecialTerminal::kVirtualConsole;
  if (majorNumber == kOldPtyMasterMajor || InMajors(majorNumber, kPtyMasterMajor)) {
    return SpecialTerminal::kPseudoTerminalMaster;
  }
  return SpecialTerminal::kNone;
}

bool IsTerminalDevice(dev_t device, const std::filesystem::path& procRoot) {
  std::ifstream drivers(procRoot / "tty" / "drivers");
  // An unreadable list counts as a terminal, so the open decides.
  if (!drivers) return true;
  for (std::string line; std::getline(drivers, line);) {
    if (DriverLineCovers(line, major(device), minor(device))) return true;
  }
  return false;
}

std::optional<unsigned> PseudoTerminalIndex(dev_t device) {
  const unsigned majorNumber = major(device);
  if (!InMajors(majorNumber, kPtySlaveMajor)) return std::nullopt;
  // Each major holds 256 minors: device 137:5 gives (137 - 136) * 256 + 5 = 261.
  return (majorNumber - kPtySlaveMajor) * 256 + minor(device);
}

dev_t PtyMultiplexerDevice() { return makedev(kSystemTerminalMajor, 2); }

}  // namespace serial
