// Port discovery against a fake sysfs tree and a fake /dev in a temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ports/linux/port_map.h"
#include "platform/ports/linux/session_terminals.h"

namespace {

namespace fs = std::filesystem;
using Devices = std::map<int, std::string>;

// One entry under the fake class/tty directory. Its type file and its node under dev are optional,
// so each skip rule can be tested on its own.
struct Tty {
  std::string name;
  std::optional<std::string> uartType;  // contents of the "type" file; none = no file
  bool hasNode = true;                  // a node under /dev
};

// consoleActive is written to class/tty/console/active when set. The expected names become full
// paths only in the test, because the temporary root is not known before a FakeTree exists.
struct DiscoveryCase {
  const char* name;
  std::vector<Tty> ttys;
  std::optional<std::string> consoleActive;
  std::vector<std::pair<int, std::string>> expected;  // COM number, device name under /dev
};

// These rows pin the order: ttyS, then ttyUSB, then ttyACM, each group by the number in the name
// (ttyS2 before ttyS10). A ttyS needs a type file holding a nonzero number, while USB and ACM ttys
// need none. Names listed in console/active are dropped. Numbering is not capped at 8.
const DiscoveryCase kCases[] = {
    {"real UARTs first, then USB adapters, then ACM modems",
     {{"ttyACM0", {}}, {"ttyUSB0", {}}, {"ttyS0", "4"}},
     {},
     {{1, "ttyS0"}, {2, "ttyUSB0"}, {3, "ttyACM0"}}},
    {"numeric order within a group",
     {{"ttyUSB10", {}}, {"ttyUSB9", {}}, {"ttyUSB1", {}}, {"ttyS10", "4"}, {"ttyS2", "4"}},
     {},
     {{1, "ttyS2"}, {2, "ttyS10"}, {3, "ttyUSB1"}, {4, "ttyUSB9"}, {5, "ttyUSB10"}}},
    {"phantom UARTs (type 0) and UARTs of unknown type are skipped",
     {{"ttyS0", "0\n"}, {"ttyS1", std::nullopt}, {"ttyS2", "garbage"}, {"ttyS3", "4\n"}},
     {},
     {{1, "ttyS3"}}},
    {"every console device is skipped",
     {{"ttyS0", "4"}, {"ttyS1", "4"}, {"ttyUSB0", {}}, {"ttyUSB1", {}}},
     "tty0 ttyS0 ttyUSB1\n",
     {{1, "ttyS1"}, {2, "ttyUSB0"}}},
    {"other terminals are no serial ports",
     {{"tty1", {}}, {"ttySAC0", {}}, {"ttyUSB", {}}, {"ttyAMA0", {}}, {"console", {}}, {"ttyACM2", {}}},
     {},
     {{1, "ttyACM2"}}},
    {"a device without a node under /dev is skipped", {{"ttyUSB0", {}, false}, {"ttyUSB1", {}}}, {}, {{1, "ttyUSB1"}}},
    {"numbering goes on past COM8",
     {{"ttyUSB0", {}},
      {"ttyUSB1", {}},
      {"ttyUSB2", {}},
      {"ttyUSB3", {}},
      {"ttyUSB4", {}},
      {"ttyUSB5", {}},
      {"ttyUSB6", {}},
      {"ttyUSB7", {}},
      {"ttyUSB8", {}}},
     {},
     {{1, "ttyUSB0"},
      {2, "ttyUSB1"},
      {3, "ttyUSB2"},
      {4, "ttyUSB3"},
      {5, "ttyUSB4"},
      {6, "ttyUSB5"},
      {7, "ttyUSB6"},
      {8, "ttyUSB7"},
      {9, "ttyUSB8"}}},
    {"no serial device at all", {{"tty0", {}}}, "tty0", {}},
};

// A temporary root holding sys/class/tty and dev, removed whole by the destructor. Copying is
// deleted so that two objects never remove the same directory.
class FakeTree {
 public:
  FakeTree() {
    std::string pattern = (fs::path(::testing::TempDir()) / "sysfs-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::create_directories(TtyClass());
    fs::create_directories(Dev());
  }
  ~FakeTree() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  FakeTree(const FakeTree&) = delete;
  FakeTree& operator=(const FakeTree&) = delete;

  fs::path Sys() const { return root_ / "sys"; }
  fs::path Dev() const { return root_ / "dev"; }

  // The node is a plain file with one zero byte standing for the device; leaving it out (hasNode
  // false) tests the rule that a tty without a node is skipped.
  void Add(const Tty& tty) {
    fs::create_directories(TtyClass() / tty.name);
    if (tty.uartType) std::ofstream(TtyClass() / tty.name / "type") << *tty.uartType;
    if (tty.hasNode) std::ofstream(Dev() / tty.name).put('\0');
  }
  // The device number sysfs gives the terminal ("4:64").
  void SetNumber(const std::string& name, const std::string& number) {
    // Writes the "dev" attribute as major:minor with a newline, which the login-line test matches
    // against tty_nr in a process's stat.
    std::ofstream(TtyClass() / name / "dev") << number << '\n';
  }
  void SetConsole(const std::string& active) {
    fs::create_directories(TtyClass() / "console");
    // Written as given, with no newline added, so a case controls the exact contents.
    std::ofstream(TtyClass() / "console" / "active") << active;
  }

 private:
  fs::path TtyClass() const { return Sys() / "class" / "tty"; }
  fs::path root_;
};

TEST(SysfsDiscovery, NumbersSerialDevicesInWineOrder) {
  for (const DiscoveryCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh tree for each case, so no row sees another's ttys or console.
    FakeTree tree;
    for (const Tty& tty : c.ttys) tree.Add(tty);
    if (c.consoleActive) tree.SetConsole(*c.consoleActive);
    Devices expected;
    for (const auto& [number, name] : c.expected) expected.emplace(number, (tree.Dev() / name).string());
    EXPECT_EQ(serial::DiscoverPorts(tree.Sys(), tree.Dev()).devices, expected);
  }
}

// A serial console with a login on it is the controlling terminal of that session: the probe
// would stop at it, so discovery leaves it out as it does the system console.
TEST(SysfsDiscovery, LoginLinesAreLeftOut) {
  FakeTree tree;
  for (const char* name : {"ttyS0", "ttyS1", "ttyUSB0"}) tree.Add({name, "4"});
  tree.SetNumber("ttyS0", "4:64");
  tree.SetNumber("ttyS1", "4:65");
  tree.SetNumber("ttyUSB0", "188:0");
  // proc sits beside sys under the same temporary root, so the tree's destructor removes it too.
  const fs::path proc = tree.Sys().parent_path() / "proc";
  fs::create_directories(proc / "812");
  fs::create_directories(proc / "900");
  // getty on ttyS1 (4:65: tty_nr 4 << 8 | 65), a daemon without a terminal.
  std::ofstream(proc / "812" / "stat") << "812 (agetty) S 1 812 812 1089 812 4194560 0 0 0 0\n";
  // tty_nr 1089 is 4 << 8 | 65, so process 812 holds ttyS1 (4:65) and ttyS1 is dropped. Process
  // 900 has tty_nr 0 and a name containing ") ", which must not shift the fields.
  std::ofstream(proc / "900" / "stat") << "900 (my (odd) daemon) S 1 900 900 0 -1 4194560 0 0\n";
  // With ttyS1 left out, ttyS0 and ttyUSB0 become COM1 and COM2 with no gap.
  EXPECT_EQ(serial::DiscoverPorts(tree.Sys(), tree.Dev(), proc).devices,
            (Devices{{1, (tree.Dev() / "ttyS0").string()}, {2, (tree.Dev() / "ttyUSB0").string()}}));
}

// Fields are counted after the name in parentheses, the seventh being tty_nr. Worked numbers:
// 34816 is 136 << 8, giving 136:0. In 1083392 = (1 << 20) + 34816, the high minor bits give minor
// 256. tty_nr 0 means no terminal, and a line that ends before tty_nr gives none.
TEST(SysfsDiscovery, ControllingTerminalIsReadFromProcessStatus) {
  struct Case {
    const char* name;
    const char* stat;
    std::optional<dev_t> terminal;
  } cases[] = {
      {"a shell on /dev/pts/0 (136:0)", "4242 (bash) S 4241 4242 4242 34816 4300 4194304 0", makedev(136, 0)},
      {"a login on ttyS1 (4:65)", "812 (agetty) S 1 812 812 1089 812 4194560", makedev(4, 65)},
      {"minor numbers above 255", "9 (x) S 1 9 9 1083392 9 0", makedev(136, 256)},
      {"a name with blanks and parentheses", "7 (a) (b c) S 1 7 7 34817 7 0", makedev(136, 1)},
      {"no terminal", "1 (init) S 0 1 1 0 -1 4194560", std::nullopt},
      {"cut short", "1 (init) S 0 1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(serial::ControllingTerminalIn(c.stat), c.terminal);
  }
}

// A missing sysfs is not an error: there are no warnings, and the single description line names
// the class/tty directory that was looked in.
TEST(SysfsDiscovery, MissingSysfsGivesAnEmptyMapThatSaysWhere) {
  const serial::PortMap map = serial::DiscoverPorts("/nonexistent-root", "/nonexistent-root/dev");
  EXPECT_TRUE(map.devices.empty());
  EXPECT_TRUE(map.warnings.empty());
  ASSERT_EQ(serial::DescribePortMap(map).size(), 1u);
  EXPECT_NE(serial::DescribePortMap(map)[0].find("/nonexistent-root/class/tty"), std::string::npos);
}

// Only an empty discovery is explained: a setting naming no port is the user's own choice.
TEST(SysfsDiscovery, EmptyDiscoveryAdvisesTheUser) {
  // rfind(..., 0) == 0 checks that the advice starts with "no serial port found". It must also
  // show how to set INSTRUMENT_SEARCH_PORTS by hand.
  const auto advice = serial::AdviceForEmptyMap(serial::DiscoverPorts("/nonexistent-root", "/nonexistent-root/dev"));
  ASSERT_TRUE(advice.has_value());
  EXPECT_EQ(advice->rfind("no serial port found", 0), 0u) << *advice;
  EXPECT_NE(advice->find("INSTRUMENT_SEARCH_PORTS="), std::string::npos);

  // An empty setting gets no advice, and neither does a discovered map with a port. `discovered`
  // is set by hand here to mark the map as coming from discovery.
  EXPECT_FALSE(serial::AdviceForEmptyMap(serial::ParsePortSetting("")).has_value());
  serial::PortMap found;
  found.discovered = true;
  found.devices[1] = "/dev/ttyUSB0";
  EXPECT_FALSE(serial::AdviceForEmptyMap(found).has_value());
}

}  // namespace
