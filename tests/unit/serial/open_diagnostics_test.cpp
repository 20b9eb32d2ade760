// What standard error says about a port that did not open.
#include "platform/serial/open_diagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using serial::NodeFacts;
using serial::OpenFailure;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A character device such as an adapter's node: root's, in the group dialout, mode 0660.
const NodeFacts kDialoutDevice{"root", "dialout", 20, S_IFCHR | 0660};

// Builds an open result that carries only a failure kind and an errno value; the other fields keep
// their defaults, so heldBy is empty unless a test sets it.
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

// Every case uses the same device facts and the discovered mapping. An absent or non-terminal
// discovered port is expected and gets no text, while a busy, refused or otherwise failing one is
// named as "COM3 (/dev/ttyUSB1)". EIO brings the system's text "Input/output error".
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

// ExplainOpenFailure takes the program name, the COM number, the path, the open result, the node
// facts and how the path was found.
TEST(OpenDiagnostics, ExplainsOnlyWhatTheUserCanFix) {
  for (const ExplanationCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string text =
        serial::ExplainOpenFailure("instrument-search", 3, "/dev/ttyUSB1", Failure(c.failure, c.error), kDialoutDevice,
                                   serial::Mapping::kDiscovered);
    // An empty list demands an empty text. Otherwise only the listed pieces are required, so the
    // wording around them may change.
    if (c.mentions.empty()) {
      EXPECT_THAT(text, IsEmpty());
    }
    for (const std::string& mention : c.mentions) EXPECT_THAT(text, HasSubstr(mention));
  }
}

// When heldBy is set, its text fills the parentheses where the system's reason would go. The busy
// case in the last test has no heldBy and shows the errno text there instead.
TEST(OpenDiagnostics, BusyPortNamesWhatShowsTheHold) {
  serial::OpenedTerminal held = Failure(OpenFailure::kBusy, EBUSY);
  held.heldBy = "its lock file /run/lock/LCK..ttyUSB1 names process 4242";
  EXPECT_EQ(serial::ExplainOpenFailure("instrument-search", 3, "/dev/ttyUSB1", held, kDialoutDevice,
                                       serial::Mapping::kDiscovered),
            "instrument-search: COM3 (/dev/ttyUSB1) is held by another program (its lock file "
            "/run/lock/LCK..ttyUSB1 names process 4242); close that program, then search again");
}

// An empty node means the device could not be examined; advisesJoining says whether any "usermod
// -aG" advice may appear.
struct PermissionCase {
  const char* name;
  std::optional<NodeFacts> node;
  std::vector<std::string> mentions;
  bool advisesJoining;  // any "usermod -aG" at all
};

// Joining is advised only when the group may both read and write, as with mode 0660, and the group
// is not root. Modes 0600, 0640, 0620 and 0000 leave the user no group to join, so the advice is
// to ask an administrator. The mode is printed as four octal digits.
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

// Every refusal message opens with the program, the port and "permission denied; ", followed by
// the advice for that node.
TEST(OpenDiagnostics, PermissionAdviceFitsTheDevicesOwnerGroupAndMode) {
  for (const PermissionCase& c : kPermissions) {
    SCOPED_TRACE(c.name);
    const std::string text =
        serial::ExplainOpenFailure("instrument-search", 1, "/dev/ttyUSB0", Failure(OpenFailure::kDenied, EACCES),
                                   c.node, serial::Mapping::kDiscovered);
    EXPECT_THAT(text, HasSubstr("instrument-search: COM1 (/dev/ttyUSB0): permission denied; "));
    for (const std::string& mention : c.mentions) EXPECT_THAT(text, HasSubstr(mention));
    // Checked both ways: advice to join must appear when expected and must not appear otherwise.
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

// Root-owned, group root and mode 0644, so only the file type bits vary between cases.
NodeFacts NodeOfKind(mode_t kind) { return {"root", "root", 0, kind | 0644}; }

// An absent device is explained as "there is no such device" followed by the errno text, which is
// how ENOENT and ENXIO differ. A non-terminal is named by what the node is: regular file, FIFO or
// non-terminal device. Without node facts the text says only "it is no terminal".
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
  // Each failure is checked twice. When the user named the path, the text gives the program, COM2
  // and the path; the same failure on a discovered path gives an empty text.
  for (const NamedEntryCase& c : kNamedEntries) {
    SCOPED_TRACE(c.name);
    const std::string text = serial::ExplainOpenFailure(
        "instrument-search", 2, "/tmp/port", Failure(c.failure, c.error), c.node, serial::Mapping::kNamedByUser);
    EXPECT_THAT(text, HasSubstr("instrument-search: COM2 (/tmp/port) "));
    EXPECT_THAT(text, HasSubstr(c.says));
    EXPECT_THAT(serial::ExplainOpenFailure("instrument-search", 2, "/tmp/port", Failure(c.failure, c.error), c.node,
                                           serial::Mapping::kDiscovered),
                IsEmpty());
  }
}

// The scan names its own program, reports ports that no COM number names by their path, and
// points at the setting only for an entry that came from it.
TEST(OpenDiagnostics, ExplanationNamesTheProgramThePortAndWhereToCorrectIt) {
  // With no COM number the port is shown by its path alone. A path from the command line gets no
  // pointer to INSTRUMENT_SEARCH_PORTS, while an entry of that setting does. The program name
  // passed in leads each message.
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
       .expected =
           "instrument-scan: /dev/ttyUSB9 cannot be opened: there is no such device (No such file or directory)"},
      {.name = "a mapped path given on the command line",
       .com = 4,
       .failure = OpenFailure::kAbsent,
       .error = ENOENT,
       .mapping = serial::Mapping::kNamedOnCommandLine,
       .expected = "instrument-scan: COM4 (/dev/ttyUSB9) cannot be opened: there is no such device (No such file or "
                   "directory)"},
      {.name = "an entry of the setting",
       .com = 4,
       .failure = OpenFailure::kAbsent,
       .error = ENOENT,
       .mapping = serial::Mapping::kNamedByUser,
       .expected = "instrument-scan: COM4 (/dev/ttyUSB9) cannot be opened: there is no such device (No such file or "
                   "directory); check INSTRUMENT_SEARCH_PORTS"},
      {.name = "a busy path",
       .com = std::nullopt,
       .failure = OpenFailure::kBusy,
       .error = EWOULDBLOCK,
       .mapping = serial::Mapping::kNamedOnCommandLine,
       .expected = "instrument-scan: /dev/ttyUSB9 is held by another program (Resource temporarily unavailable); close "
                   "that program, then search again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The busy case has no heldBy, so the system's text for EWOULDBLOCK fills the parentheses.
    EXPECT_EQ(serial::ExplainOpenFailure("instrument-scan", c.com, "/dev/ttyUSB9", Failure(c.failure, c.error),
                                         kDialoutDevice, c.mapping),
              c.expected);
  }
}

}  // namespace
