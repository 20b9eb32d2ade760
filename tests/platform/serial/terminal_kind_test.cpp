// What a device's number says: the terminals that are no serial line, the pseudo-terminal
// slaves, and which numbers belong to a terminal driver at all.
#include "platform/serial/terminal_kind.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using serial::SpecialTerminal;

// Each case pairs a device number with the kind SpecialTerminalOf must give, and the name only
// labels failures. Major 4 has its edge between minors 63 and 64: tty63 is still a virtual
// console, but ttyS0 at 64 is a plain serial line, like the USB, ACM and /dev/pts slave cases.
TEST(TerminalKind, TerminalsThatAreNoSerialLineAreKnownByNumber) {
  struct Case {
    const char* name;
    unsigned majorNumber;
    unsigned minorNumber;
    SpecialTerminal kind;
  } cases[] = {
      {"/dev/tty", 5, 0, SpecialTerminal::kControllingTerminal},
      {"/dev/console", 5, 1, SpecialTerminal::kConsole},
      {"/dev/ptmx", 5, 2, SpecialTerminal::kPtyMultiplexer},
      {"/dev/tty0", 4, 0, SpecialTerminal::kVirtualConsole},
      {"/dev/tty63", 4, 63, SpecialTerminal::kVirtualConsole},
      {"/dev/ttyS0", 4, 64, SpecialTerminal::kNone},
      {"/dev/ttyUSB0", 188, 0, SpecialTerminal::kNone},
      {"/dev/ttyACM0", 166, 0, SpecialTerminal::kNone},
      {"/dev/pts/3", 136, 3, SpecialTerminal::kNone},
      {"/dev/ptyp0, an old master", 2, 0, SpecialTerminal::kPseudoTerminalMaster},
      {"a UNIX98 master's number", 128, 5, SpecialTerminal::kPseudoTerminalMaster},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(serial::SpecialTerminalOf(makedev(c.majorNumber, c.minorNumber)), c.kind);
  }
}

// The expectations fit an index of (major − 136) × 256 + minor. For example, 137,2 gives 256 + 2 =
// 258, and 136,4711 gives 4711. A number outside the slave majors, such as /dev/ptmx or a USB
// line, gives no index.
TEST(TerminalKind, PseudoTerminalSlavesAreNumberedFrom136) {
  EXPECT_EQ(serial::PseudoTerminalIndex(makedev(136, 0)), 0u);
  EXPECT_EQ(serial::PseudoTerminalIndex(makedev(136, 4711)), 4711u);
  EXPECT_EQ(serial::PseudoTerminalIndex(makedev(137, 2)), 258u);
  EXPECT_FALSE(serial::PseudoTerminalIndex(makedev(5, 2)).has_value());
  EXPECT_FALSE(serial::PseudoTerminalIndex(makedev(188, 0)).has_value());
}

// /dev/null is a character device too: the kernel's list of terminal drivers tells it apart
// without an open.
TEST(TerminalKind, TerminalDriversAreReadFromTheKernelsList) {
  // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable string. The folder
  // serves as the proc root handed to IsTerminalDevice.
  std::string pattern = (fs::path(::testing::TempDir()) / "proc-XXXXXX").string();
  const fs::path proc = ::mkdtemp(pattern.data());
  fs::create_directories(proc / "tty");
  // Each line holds the driver name, device path, major, a minor or minor range, and type. The
  // checks probe both ends of 64-111 and one past it, the single listed minor 5,0 beside the
  // unlisted 5,1, and the wide range of major 136.
  std::ofstream(proc / "tty" / "drivers") << "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
                                             "serial               /dev/ttyS       4 64-111 serial\n"
                                             "pty_slave            /dev/pts      136 0-1048575 pty:slave\n";
  EXPECT_TRUE(serial::IsTerminalDevice(makedev(4, 64), proc));
  EXPECT_TRUE(serial::IsTerminalDevice(makedev(4, 111), proc));
  EXPECT_FALSE(serial::IsTerminalDevice(makedev(4, 112), proc));
  EXPECT_TRUE(serial::IsTerminalDevice(makedev(136, 9), proc));
  EXPECT_TRUE(serial::IsTerminalDevice(makedev(5, 0), proc));
  EXPECT_FALSE(serial::IsTerminalDevice(makedev(5, 1), proc));
  EXPECT_FALSE(serial::IsTerminalDevice(makedev(1, 3), proc)) << "/dev/null";
  // With no drivers file under the given root, the number of /dev/null is answered true: the list
  // no longer rules it out, and opening the device is left to decide.
  EXPECT_TRUE(serial::IsTerminalDevice(makedev(1, 3), proc / "missing")) << "without the list, the open decides";
  fs::remove_all(proc);
}

}  // namespace
