// The COM port map given by INSTRUMENT_SEARCH_PORTS, and how a map is described.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/serial/port_map.h"

namespace {

using Devices = std::map<int, std::string>;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One row of the table: the text handed to ParsePortSetting, the COM number to path map it must
// yield, and how many entries it must reject with a warning.
struct SettingCase {
  const char* name;
  const char* setting;
  Devices expected;
  // Counts rejected entries, not rejected settings: "LPT1=/dev/a ttyS0=/dev/b" drops two entries
  // and so expects 2. A repeated COM1 keeps the later path and still counts as one warning.
  std::size_t warnings;
};

// Only COM1 to COM8 written without a leading zero are kept. COM0, COM9, COM01, a number too long
// to fit and a bare COM each cost one warning. An empty setting, or one of separators alone, maps
// nothing and warns of nothing.
const SettingCase kSettingCases[] = {
    {"one entry", "COM1=/dev/pts/4", {{1, "/dev/pts/4"}}, 0},
    {"blanks separate", "COM1=/dev/a COM2=/dev/b", {{1, "/dev/a"}, {2, "/dev/b"}}, 0},
    {"commas separate", "COM1=/dev/a,COM2=/dev/b", {{1, "/dev/a"}, {2, "/dev/b"}}, 0},
    {"mixed and repeated separators", " ,COM1=/dev/a ,\t, COM3=/dev/c, ", {{1, "/dev/a"}, {3, "/dev/c"}}, 0},
    {"a gap stays a gap", "COM1=/dev/a COM3=/dev/c", {{1, "/dev/a"}, {3, "/dev/c"}}, 0},
    {"COM8 is the last that can be mapped", "COM8=/dev/h", {{8, "/dev/h"}}, 0},
    {"lower case is a COM name too", "com2=/dev/b Com3=/dev/c", {{2, "/dev/b"}, {3, "/dev/c"}}, 0},
    {"a path may contain '='", "COM1=/dev/serial/by-id/a=b", {{1, "/dev/serial/by-id/a=b"}}, 0},
    {"the later of two entries wins", "COM1=/dev/a COM1=/dev/b", {{1, "/dev/b"}}, 1},
    {"COM0 is ignored", "COM0=/dev/a COM1=/dev/b", {{1, "/dev/b"}}, 1},
    {"COM9 is ignored", "COM9=/dev/a COM1=/dev/b", {{1, "/dev/b"}}, 1},
    {"a huge number is ignored", "COM99999999999=/dev/a", {}, 1},
    {"a leading zero is ignored", "COM01=/dev/a", {}, 1},
    {"a missing '=' is ignored", "COM1/dev/a COM2=/dev/b", {{2, "/dev/b"}}, 1},
    {"an empty path is ignored", "COM1= COM2=/dev/b", {{2, "/dev/b"}}, 1},
    {"a missing number is ignored", "COM=/dev/a", {}, 1},
    {"another name is ignored", "LPT1=/dev/a ttyS0=/dev/b", {}, 2},
    {"set but empty maps nothing", "", {}, 0},
    {"only separators map nothing", " , ", {}, 0},
};

TEST(PortSetting, ParsesEntriesAndIgnoresBadOnesWithAWarning) {
  for (const SettingCase& c : kSettingCases) {
    // Names the failing row, since all rows share one loop.
    SCOPED_TRACE(c.name);
    const serial::PortMap map = serial::ParsePortSetting(c.setting);
    EXPECT_EQ(map.devices, c.expected);
    EXPECT_EQ(map.warnings.size(), c.warnings);
  }
}

// The warning has to quote both the variable's name and the offending entry exactly as written.
TEST(PortSetting, WarningNamesTheEntryAndTheSetting) {
  const serial::PortMap map = serial::ParsePortSetting("COM9=/dev/x");
  ASSERT_EQ(map.warnings.size(), 1u);
  EXPECT_THAT(map.warnings[0], HasSubstr("INSTRUMENT_SEARCH_PORTS"));
  EXPECT_THAT(map.warnings[0], HasSubstr("COM9=/dev/x"));
}

// Any set value, even an empty one, replaces discovery. Only an unset value (nullopt) searches the
// given roots.
TEST(PortSetting, SetTakesPrecedenceOverDiscoveryEvenWhenEmpty) {
  const std::filesystem::path nowhere = "/nonexistent-sysfs-root";
  // The discovery roots point nowhere, so COM2 can only have come from the setting.
  EXPECT_EQ(serial::BuildPortMap(std::string_view("COM2=/dev/b"), nowhere, nowhere).devices, (Devices{{2, "/dev/b"}}));
  // Real roots "/" and "/dev" are given, yet the empty setting still leaves the map empty.
  EXPECT_TRUE(serial::BuildPortMap(std::string_view(""), "/", "/dev").devices.empty());
  // The origin of a discovered map is the first root joined with class/tty.
  EXPECT_EQ(serial::BuildPortMap(std::nullopt, nowhere, nowhere).origin,
            "discovered in /nonexistent-sysfs-root/class/tty");
}

TEST(PortMapDescription, ListsEntriesOrSaysWhyEmpty) {
  // Entries are listed by COM number, so COM2, which is given first, comes out second. The header
  // line names where the map came from.
  EXPECT_THAT(serial::DescribePortMap(serial::ParsePortSetting("COM2=/dev/b COM1=/dev/a")),
              ElementsAre("COM port map (from INSTRUMENT_SEARCH_PORTS):", "COM1 = /dev/a", "COM2 = /dev/b"));
  // An empty map gets a single line that says why it is empty.
  EXPECT_THAT(
      serial::DescribePortMap(serial::ParsePortSetting("")),
      ElementsAre("COM port map (from INSTRUMENT_SEARCH_PORTS): empty, the setting names no port COM1 to COM8"));
}

}  // namespace
