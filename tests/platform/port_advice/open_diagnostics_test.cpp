// What standard error says about a port that did not open.
#include "platform/port_advice/open_diagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/port_advice/modem_manager_advice.h"
#include "platform/port_advice/running_programs.h"
#include "platform/text/stderr_messages.h"

namespace {

using serial::NodeFacts;
using serial::OpenFailure;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A character device such as an adapter's node: root's, in the group dialout, mode 0660.
const NodeFacts kDialoutDevice{"root", "dialout", 20, S_IFCHR | 0660};

// Sets only the failure kind and errno, leaving the other fields at their defaults. Tests add
// heldBy, special or holdersUnseen on top.
serial::OpenedTerminal Failure(OpenFailure failure, int error) {
  serial::OpenedTerminal failed;
  failed.failure = failure;
  failed.error = error;
  return failed;
}

struct ExplanationCase {
  const char* name;
  OpenFailure failure;
  int error;
  std::vector<std::string> mentions;  // empty = nothing is said
};

// Every case maps the port as discovered. Absent and not-a-terminal paths say nothing, while busy,
// denied and other failures name the port as "COM3 (path)". The other failure carries the strerror
// text of its errno.
const ExplanationCase kCases[] = {
    {"an absent device that was discovered is normal", OpenFailure::kAbsent, ENOENT, {}},
    {"a discovered path that is no terminal counts as absent", OpenFailure::kNotTerminal, ENOTTY, {}},
    {"a port held by another program", OpenFailure::kBusy, EWOULDBLOCK, {"COM3 (/dev/ttyUSB1)", "another program"}},
    {"a refused port names the group and the remedy",
     OpenFailure::kDenied,
     EACCES,
     {"COM3 (/dev/ttyUSB1)", "permission denied", "\"dialout\"", "sudo usermod -aG dialout $USER", "log out"}},
    {"any other failure gives the system's reason",
     OpenFailure::kOther,
     EIO,
     {"COM3 (/dev/ttyUSB1)", "Input/output error"}},
};

TEST(OpenDiagnostics, ExplainsOnlyWhatTheUserCanFix) {
  for (const ExplanationCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string text = serial::ExplainOpenFailure(3, "/dev/ttyUSB1", Failure(c.failure, c.error), kDialoutDevice,
                                                        serial::Mapping::kDiscovered);
    // An empty mentions list demands empty text. Otherwise every mention must appear, in any
    // order.
    if (c.mentions.empty()) {
      EXPECT_THAT(text, IsEmpty());
    }
    for (const std::string& mention : c.mentions) EXPECT_THAT(text, HasSubstr(mention));
  }
}

TEST(OpenDiagnostics, BusyPortNamesWhatShowsTheHold) {
  serial::OpenedTerminal held = Failure(OpenFailure::kBusy, EBUSY);
  // heldBy takes the place of the errno text inside the parentheses. The busy case of the naming
  // test below has no heldBy, and there the parentheses hold strerror(EWOULDBLOCK).
  held.heldBy = "its lock file /run/lock/LCK..ttyUSB1 names process 4242";
  EXPECT_EQ(serial::ExplainOpenFailure(3, "/dev/ttyUSB1", held, kDialoutDevice, serial::Mapping::kDiscovered),
            "COM3 (/dev/ttyUSB1) is held by another program (its lock file "
            "/run/lock/LCK..ttyUSB1 names process 4242); close that program, then search again");
}

struct PermissionCase {
  const char* name;
  std::optional<NodeFacts> node;
  std::vector<std::string> mentions;
  bool advisesJoining;  // any "usermod -aG" at all
};

// Joining is advised only when the group may both read and write and is not root. Read-only 0640,
// write-only 0620, 0000, root's own group and a node that cannot be examined get administrator
// advice instead.
const PermissionCase kPermissions[] = {
    {.name = "the group may read and write: join it",
     .node = NodeFacts{"root", "dialout", 20, S_IFCHR | 0660},
     .mentions = {"group \"dialout\"", "sudo usermod -aG dialout $USER", "log out and in again"},
     .advisesJoining = true},
    {.name = "any such group, not only dialout",
     .node = NodeFacts{"root", "uucp", 10, S_IFCHR | 0660},
     .mentions = {"sudo usermod -aG uucp $USER"},
     .advisesJoining = true},
    {.name = "root's own device: never join root",
     .node = NodeFacts{"root", "root", 0, S_IFCHR | 0600},
     .mentions = {"only its owner \"root\" may read and write", "mode 0600", "administrator", "udev rule"},
     .advisesJoining = false},
    {.name = "the group root may read and write, but root is no group to join",
     .node = NodeFacts{"root", "root", 0, S_IFCHR | 0660},
     .mentions = {"its owner \"root\" and the group \"root\"", "mode 0660", "administrator"},
     .advisesJoining = false},
    {.name = "the group may only read",
     .node = NodeFacts{"root", "dialout", 20, S_IFCHR | 0640},
     .mentions = {"only its owner \"root\"", "group \"dialout\"", "mode 0640", "administrator"},
     .advisesJoining = false},
    {.name = "the group may only write, as with a terminal's tty group",
     .node = NodeFacts{"alice", "tty", 5, S_IFCHR | 0620},
     .mentions = {"only its owner \"alice\"", "mode 0620", "administrator"},
     .advisesJoining = false},
    {.name = "no one may",
     .node = NodeFacts{"root", "dialout", 20, S_IFCHR | 0000},
     .mentions = {"no one may read and write", "mode 0000", "administrator"},
     .advisesJoining = false},
    {.name = "the device cannot be examined",
     .node = std::nullopt,
     .mentions = {"cannot be examined", "administrator", "udev rule"},
     .advisesJoining = false},
};

TEST(OpenDiagnostics, PermissionAdviceFitsTheDevicesOwnerGroupAndMode) {
  for (const PermissionCase& c : kPermissions) {
    SCOPED_TRACE(c.name);
    const std::string text = serial::ExplainOpenFailure(1, "/dev/ttyUSB0", Failure(OpenFailure::kDenied, EACCES),
                                                        c.node, serial::Mapping::kDiscovered);
    // Every case must keep the same opening with the port and "permission denied", whatever advice
    // follows it.
    EXPECT_THAT(text, HasSubstr("COM1 (/dev/ttyUSB0): permission denied; "));
    for (const std::string& mention : c.mentions) EXPECT_THAT(text, HasSubstr(mention));
    // Checks the advice both ways: "usermod -aG" must appear in the joining cases and in no other.
    EXPECT_EQ(text.find("usermod -aG") != std::string::npos, c.advisesJoining) << text;
  }
}

struct NamedEntryCase {
  const char* name;
  OpenFailure failure;
  int error;
  std::optional<NodeFacts> node;
  const char* says;
};

// A root-owned node of the given file type with mode 0644. Only the type affects the wording
// checked below.
NodeFacts NodeOfKind(mode_t kind) { return {"root", "root", 0, kind | 0644}; }

// The absent cases put strerror of their own errno in parentheses. The not-terminal cases name the
// node's type (regular file, FIFO, device that is no terminal), or say only "no terminal" when the
// node cannot be examined because it has gone.
const NamedEntryCase kNamedEntries[] = {
    {.name = "a device that does not exist",
     .failure = OpenFailure::kAbsent,
     .error = ENOENT,
     .node = std::nullopt,
     .says = "cannot be opened: there is no such device (No such file or directory); check INSTRUMENT_SEARCH_PORTS"},
    {.name = "a device that has gone",
     .failure = OpenFailure::kAbsent,
     .error = ENXIO,
     .node = NodeOfKind(S_IFCHR),
     .says = "there is no such device (No such device or address)"},
    {.name = "a regular file",
     .failure = OpenFailure::kNotTerminal,
     .error = ENOTTY,
     .node = NodeOfKind(S_IFREG),
     .says = "cannot be opened: it is a regular file, not a terminal; check INSTRUMENT_SEARCH_PORTS"},
    {.name = "a FIFO",
     .failure = OpenFailure::kNotTerminal,
     .error = ENOTTY,
     .node = NodeOfKind(S_IFIFO),
     .says = "it is a FIFO, not a terminal"},
    {.name = "a device that is no terminal, such as /dev/null",
     .failure = OpenFailure::kNotTerminal,
     .error = ENOTTY,
     .node = NodeOfKind(S_IFCHR),
     .says = "it is a device that is no terminal"},
    {.name = "a path that has gone since the open",
     .failure = OpenFailure::kNotTerminal,
     .error = ENOTTY,
     .node = std::nullopt,
     .says = "it is no terminal"},
};

// The user named the path, so a path that is no port is a mistake worth a word, where a
// discovered one is not.
TEST(OpenDiagnostics, EntryTheUserNamedSaysWhyItIsNoPort) {
  for (const NamedEntryCase& c : kNamedEntries) {
    SCOPED_TRACE(c.name);
    // Mapping::kNamedByUser is the mapping that adds "check INSTRUMENT_SEARCH_PORTS" to the first
    // and third cases.
    const std::string text =
        serial::ExplainOpenFailure(2, "/tmp/port", Failure(c.failure, c.error), c.node, serial::Mapping::kNamedByUser);
    EXPECT_THAT(text, HasSubstr("COM2 (/tmp/port) "));
    EXPECT_THAT(text, HasSubstr(c.says));
    // The same failure and node reported for a discovered path give empty text, which is the
    // contrast this test checks.
    EXPECT_THAT(
        serial::ExplainOpenFailure(2, "/tmp/port", Failure(c.failure, c.error), c.node, serial::Mapping::kDiscovered),
        IsEmpty());
  }
}

// The scan names its own program, reports ports that no COM number names by their path, and
// points at the setting only for an entry that came from it.
TEST(OpenDiagnostics, ExplanationNamesTheProgramThePortAndWhereToCorrectIt) {
  // An absent COM number makes the line start with the bare path. Only kNamedByUser adds the
  // INSTRUMENT_SEARCH_PORTS hint; a command-line path gets none.
  struct Case {
    const char* name;
    std::optional<int> com;
    OpenFailure failure;
    int error;
    serial::Mapping mapping;
    const char* expected;
  } cases[] = {
      {.name = "a path given on the command line that does not exist",
       .com = std::nullopt,
       .failure = OpenFailure::kAbsent,
       .error = ENOENT,
       .mapping = serial::Mapping::kNamedOnCommandLine,
       .expected = "/dev/ttyUSB9 cannot be opened: there is no such device (No such file or directory)"},
      {.name = "a mapped path given on the command line",
       .com = 4,
       .failure = OpenFailure::kAbsent,
       .error = ENOENT,
       .mapping = serial::Mapping::kNamedOnCommandLine,
       .expected = "COM4 (/dev/ttyUSB9) cannot be opened: there is no such device (No such file or "
                   "directory)"},
      {.name = "an entry of the setting",
       .com = 4,
       .failure = OpenFailure::kAbsent,
       .error = ENOENT,
       .mapping = serial::Mapping::kNamedByUser,
       .expected = "COM4 (/dev/ttyUSB9) cannot be opened: there is no such device (No such file or "
                   "directory); check INSTRUMENT_SEARCH_PORTS"},
      {.name = "a busy path",
       .com = std::nullopt,
       .failure = OpenFailure::kBusy,
       .error = EWOULDBLOCK,
       .mapping = serial::Mapping::kNamedOnCommandLine,
       .expected = "/dev/ttyUSB9 is held by another program (Resource temporarily unavailable); close "
                   "that program, then search again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole-line equality, so any extra advice or a changed separator fails.
    EXPECT_EQ(serial::ExplainOpenFailure(c.com, "/dev/ttyUSB9", Failure(c.failure, c.error), kDialoutDevice, c.mapping),
              c.expected);
  }
}

}  // namespace

struct RefusalCase {
  const char* name;
  serial::OpenedTerminal failure;
  std::string expected;  // after "COM1 (/dev/x) "
};

// A kNotSerialPort failure with ENODEV. The special field picks which kind of terminal the line
// names.
serial::OpenedTerminal NotSerial(serial::SpecialTerminal special) {
  serial::OpenedTerminal failed = Failure(OpenFailure::kNotSerialPort, ENODEV);
  failed.special = special;
  return failed;
}

// holdersUnseen chooses between "no program holds it" and "no program this user can see holds it",
// with "unless another user's program does".
serial::OpenedTerminal StaleMark(bool holdersUnseen) {
  serial::OpenedTerminal failed = Failure(OpenFailure::kStaleMark, EBUSY);
  failed.holdersUnseen = holdersUnseen;
  return failed;
}

// The tail both stale-mark lines end with, naming the program by the name passed to SetProgramName
// below.
const std::string kRootClears =
    ", left by a program that ended without lifting it (killed, for example); root can clear it by running "
    "instrument-scan as root once, and on a pseudo-terminal ending the program at its other end clears it too";

// Special terminals and the program's own terminal get "is not searched"; a stale mark gets
// "cannot be opened". Every expected text follows "COM1 (/dev/x) ".
const RefusalCase kRefusals[] = {
    {"the console", NotSerial(serial::SpecialTerminal::kConsole),
     "is not searched: it is the system console, not a serial port"},
    {"/dev/ptmx", NotSerial(serial::SpecialTerminal::kPtyMultiplexer),
     "is not searched: it is the pseudo-terminal multiplexer (/dev/ptmx), not a serial port: each open of it makes a "
     "new pseudo-terminal"},
    {"a virtual console", NotSerial(serial::SpecialTerminal::kVirtualConsole),
     "is not searched: it is a virtual console of the screen, not a serial port"},
    {"a pseudo-terminal's master side", NotSerial(serial::SpecialTerminal::kPseudoTerminalMaster),
     "is not searched: it is the master side of a pseudo-terminal, not a serial port"},
    {"/dev/tty without a controlling terminal", NotSerial(serial::SpecialTerminal::kControllingTerminal),
     "is not searched: /dev/tty stands for the controlling terminal of the program that opens it, and this program "
     "has none"},
    {"the program's own terminal", Failure(OpenFailure::kOwnTerminal, EBUSY),
     "is not searched: it is the terminal this program runs in, never a port, and its settings stay as they are"},
    {"a stale mark, every process looked at", StaleMark(false),
     "cannot be opened: it is in exclusive mode (TIOCEXCL), but no program holds it: the mark is stale" + kRootClears},
    {"a stale mark, other users' processes unseen", StaleMark(true),
     "cannot be opened: it is in exclusive mode (TIOCEXCL), but no program this user can see holds it: unless another "
     "user's program does, the mark is stale" +
         kRootClears},
};

// These are said wherever the path came from: discovery never yields them, and a user who
// named one needs to know why nothing was searched. A stale mark names the program to run as
// root by the name it was given at start-up.
TEST(OpenDiagnostics, TerminalThatIsNoPortOrCarriesAStaleMarkIsExplainedWhereverItCameFrom) {
  // Set before the loop so each stale-mark line names instrument-scan, the last path component of
  // this name.
  messages::SetProgramName("/usr/bin/instrument-scan");
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    // Discovered and command-line origins must give identical text for every refusal.
    for (const serial::Mapping mapping : {serial::Mapping::kDiscovered, serial::Mapping::kNamedOnCommandLine}) {
      EXPECT_EQ(serial::ExplainOpenFailure(1, "/dev/x", c.failure, kDialoutDevice, mapping),
                "COM1 (/dev/x) " + c.expected);
    }
  }
}

// ModemManager opens new adapters as root, so a user cannot see it hold one: where its process
// runs (a fake /proc here), a busy port's explanation adds the udev property that keeps it away,
// in a rule for the adapter's ids, or for the device's kernel name when the ids are not known.
TEST(OpenDiagnostics, ABusyPortNamesModemManagerWhereItRuns) {
  // A fake /proc in which pid 733's comm holds the name ModemManagerMayHold looks for.
  std::string pattern = ::testing::TempDir() + "/modem-manager-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path proc = pattern;
  std::filesystem::create_directories(proc / "733");
  std::ofstream(proc / "733" / "comm") << "ModemManager\n";
  // The advice for known ids, a rule matching vendor and product. It is appended after the usual
  // busy or stale-mark ending, so each case checks only how the line ends.
  const std::string ftdiRule =
      "; ModemManager runs and opens serial adapters to look for modems; if it holds this one, make it leave the "
      "adapter alone with the udev property ENV{ID_MM_DEVICE_IGNORE}=\"1\": put the line ATTRS{idVendor}==\"0403\", "
      "ATTRS{idProduct}==\"6001\", ENV{ID_MM_DEVICE_IGNORE}=\"1\" in "
      "/etc/udev/rules.d/70-instrument-adapters.rules, run \"sudo udevadm control --reload\" and plug the adapter in "
      "again";
  const serial::UsbFacts ftdi{.vid = "0403", .pid = "6001", .product = "FT232R USB UART"};
  struct Case {
    const char* name;
    OpenFailure failure;
    std::filesystem::path procRoot;
    std::optional<serial::UsbFacts> usb;
    std::string ends;  // how the line ends
  } cases[] = {
      {"busy, ModemManager runs", OpenFailure::kBusy, proc, ftdi, "search again" + ftdiRule},
      {"a mark nobody visible holds, ModemManager runs", OpenFailure::kStaleMark, proc, ftdi,
       "clears it too" + ftdiRule},
      {"no ids: the kernel name", OpenFailure::kBusy, proc, std::nullopt,
       "put the line KERNEL==\"ttyUSB1\", ENV{ID_MM_DEVICE_IGNORE}=\"1\" in "
       "/etc/udev/rules.d/70-instrument-adapters.rules, run \"sudo udevadm control --reload\" and plug the adapter in "
       "again"},
      {"ModemManager does not run", OpenFailure::kBusy, proc / "733" / "no-proc", ftdi,
       "close that program, then search again"},
  };
  // The last case points procRoot at a path that does not exist, so no process is found and the
  // busy line ends as usual.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serial::OpenedTerminal held = Failure(c.failure, EBUSY);
    // Set in every case, since the explanation is added only when the holders could not all be
    // seen. With no usb facts the rule matches the kernel name ttyUSB1 taken from the path.
    held.holdersUnseen = true;
    EXPECT_THAT(serial::ExplainOpenFailure(2, "/dev/ttyUSB1", held, kDialoutDevice, serial::Mapping::kDiscovered, c.usb,
                                           serial::ModemManagerMayHold(held, c.procRoot)),
                ::testing::EndsWith(c.ends));
  }
  // Removed after all cases, because every case reads the same fake /proc.
  std::filesystem::remove_all(proc);
}

// A path, and a process name, are whatever their makers chose: an escape sequence in them must
// reach the terminal as text.
TEST(OpenDiagnostics, ControlCharactersOfThePathAndTheHolderAreEscaped) {
  serial::OpenedTerminal held = Failure(OpenFailure::kBusy, EBUSY);
  // The holder text contains ESC and BEL, and the path contains ESC and a backslash.
  held.heldBy = "\x1b]0;evil\x07, PID 4242";
  // ESC and BEL become \x1B and \x07, and the path's backslash is doubled, so an escape written as
  // text cannot be mistaken for a real one.
  EXPECT_EQ(
      serial::ExplainOpenFailure(2, "/dev/\x1b[2Jx\\y", held, kDialoutDevice, serial::Mapping::kNamedOnCommandLine),
      "COM2 (/dev/\\x1B[2Jx\\\\y) is held by another program (\\x1B]0;evil\\x07, PID 4242); "
      "close that program, then search again");
  // DeviceName without a COM number escapes the path the same way.
  EXPECT_EQ(serial::DeviceName(std::nullopt, "/dev/a\x07"), "/dev/a\\x07");
}

// With several adapters plugged in, the line says which one failed: its product and serial
// number after the path, or its ids when it names no product; the adapter's own strings are
// escaped like the path.
TEST(OpenDiagnostics, AUsbDeviceIsNamedWithItsAdapter) {
  // One busy failure with no heldBy serves every case. Only the naming of the device differs.
  const serial::OpenedTerminal held = Failure(OpenFailure::kBusy, EBUSY);
  struct Case {
    const char* name;
    std::optional<int> com;
    serial::UsbFacts usb;
    std::string device;
  } cases[] = {
      {"product and serial",
       2,
       {.serial = "A10K1234", .product = "FT232R USB UART"},
       "COM2 (/dev/ttyUSB1) [FT232R USB UART, serial A10K1234]"},
      {"no product: the ids", std::nullopt, {.vid = "1a86", .pid = "7523"}, "/dev/ttyUSB1 [USB 1a86:7523]"},
      {"control characters of the adapter", 2, {.product = "X\x1b[2J"}, "COM2 (/dev/ttyUSB1) [X\\x1B[2J]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Product and serial give "[product, serial …]". Without a product the ids give "[USB
    // vid:pid]". An absent COM drops the "COMn (…)" wrapper and leaves the bare path.
    EXPECT_EQ(serial::DeviceName(c.com, "/dev/ttyUSB1", c.usb), c.device);
    // The full line must begin with the same name DeviceName gives, so the adapter is named alike
    // in both places.
    EXPECT_THAT(
        serial::ExplainOpenFailure(c.com, "/dev/ttyUSB1", held, kDialoutDevice, serial::Mapping::kDiscovered, c.usb),
        ::testing::StartsWith("" + c.device + " is held by another program"));
  }
}
