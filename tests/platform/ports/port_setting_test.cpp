// The COM port map given by INSTRUMENT_SEARCH_PORTS, and how a map is described.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ports/linux/port_map.h"

namespace {

using Devices = std::map<int, std::string>;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One row of the table: the setting handed to ParsePortSetting, the COM-number-to-path map it must
// give, and how many warning lines it must produce.
struct SettingCase {
  const char* name;
  const char* setting;
  Devices expected;
  // Counts lines in map.warnings, not ignored entries: entries ignored for the same reason share
  // one line, so the LPT1 and ttyS0 case ignores two entries but expects 1.
  std::size_t warnings;
};

// Traced from the rows: blanks, commas and tabs separate entries in any mix or run; COM numbers 1
// to 8 in any letter case are kept; only the first '=' splits name from path; a repeated COM
// number keeps the later path and costs one warning.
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
    {"other names are ignored, with one warning", "LPT1=/dev/a ttyS0=/dev/b", {}, 1},
    {"set but empty maps nothing", "", {}, 0},
    {"only separators map nothing", " , ", {}, 0},
};

// SCOPED_TRACE puts the row's name on any failure, since every row runs inside the one test.
TEST(PortSetting, ParsesEntriesAndIgnoresBadOnesWithAWarning) {
  for (const SettingCase& c : kSettingCases) {
    SCOPED_TRACE(c.name);
    const serial::PortMap map = serial::ParsePortSetting(c.setting);
    EXPECT_EQ(map.devices, c.expected);
    EXPECT_EQ(map.warnings.size(), c.warnings);
  }
}

// The warning must carry both the variable's name and the raw entry, so a user can find which
// entry of which setting was dropped.
TEST(PortSetting, WarningNamesTheEntryAndTheSetting) {
  const serial::PortMap map = serial::ParsePortSetting("COM9=/dev/x");
  ASSERT_EQ(map.warnings.size(), 1u);
  EXPECT_THAT(map.warnings[0], HasSubstr("INSTRUMENT_SEARCH_PORTS"));
  EXPECT_THAT(map.warnings[0], HasSubstr("COM9=/dev/x"));
}

// A setting made by a script can hold thousands of bad entries: one line a reason, with the
// count and the first entry, instead of a line each.
TEST(PortSetting, EntriesIgnoredForOneReasonShareOneWarningWithTheirCount) {
  // Builds "COM1=/dev/pts/1 COM2=/dev/pts/2 ... COM10000=/dev/pts/10000 ", each entry followed by
  // a blank.
  std::string setting;
  for (int number = 1; number <= 10000; ++number) {
    setting += "COM" + std::to_string(number) + "=/dev/pts/" + std::to_string(number) + " ";
  }
  setting += "LPT1=/dev/a ttyS0=/dev/b COM2=/dev/x COM3=/dev/y COM2=/dev/z";
  const serial::PortMap map = serial::ParsePortSetting(setting);
  // Only COM1 to COM8 from the loop are valid, and the trailing COM2 and COM3 entries replace
  // paths without adding numbers, so 8 remain.
  EXPECT_EQ(map.devices.size(), 8u);
  // 9992 are COM9 to COM10000; 2 are LPT1 and ttyS0; 3 are COM2=/dev/pts/2 and COM3=/dev/pts/3
  // (each replaced by a later entry), plus COM2=/dev/x (replaced by COM2=/dev/z).
  EXPECT_EQ(map.ignoredEntries, 9992u + 2u + 3u);
  // The malformed-entry line comes first although COM9 appears earlier in the setting, so warnings
  // are ordered by reason, and "the first" is the earliest entry ignored for that reason.
  EXPECT_THAT(map.warnings,
              ElementsAre("INSTRUMENT_SEARCH_PORTS: 2 entries ignored: expected COMn=PATH (the first: \"LPT1=/dev/a\")",
                          "INSTRUMENT_SEARCH_PORTS: 9992 entries ignored: only COM1 to COM8 can be mapped (the first: "
                          "\"COM9=/dev/pts/9\")",
                          "INSTRUMENT_SEARCH_PORTS: 3 entries ignored: a later entry maps the same COM number, and "
                          "the last one wins (the first: \"COM2=/dev/pts/2\")"));
}

// The setting comes from the environment; an escape sequence in it is shown, never sent.
TEST(PortSetting, ControlCharactersOfAnEntryAreEscapedInItsWarning) {
  // A single ignored entry gets a different shape from the counted one: the quoted entry, then
  // "ignored:" and the reason. ESC and BEL must appear as \x1B and \x07, with uppercase hex.
  const serial::PortMap map = serial::ParsePortSetting("COM9=/dev/\x1b]0;owned\x07");
  ASSERT_EQ(map.warnings.size(), 1u);
  EXPECT_EQ(map.warnings[0],
            "INSTRUMENT_SEARCH_PORTS: \"COM9=/dev/\\x1B]0;owned\\x07\" ignored: only COM1 to COM8 can be mapped");
}

// A setting that is present, even an empty one, replaces discovery. The first call points sysfs at
// a path that does not exist, so its one entry can only come from the setting. The second uses the
// host's real "/" and "/dev", and still gets nothing. With no setting, origin names the class/tty
// directory that was searched.
TEST(PortSetting, SetTakesPrecedenceOverDiscoveryEvenWhenEmpty) {
  const std::filesystem::path nowhere = "/nonexistent-sysfs-root";
  EXPECT_EQ(serial::BuildPortMap(std::string_view("COM2=/dev/b"), nowhere, nowhere).devices, (Devices{{2, "/dev/b"}}));
  EXPECT_TRUE(serial::BuildPortMap(std::string_view(""), "/", "/dev").devices.empty());
  EXPECT_EQ(serial::BuildPortMap(std::nullopt, nowhere, nowhere).origin,
            "discovered in /nonexistent-sysfs-root/class/tty");
}

// The setting names COM2 before COM1, yet the lines come out in ascending COM order after the
// header line. An empty map yields one line saying why.
TEST(PortMapDescription, ListsEntriesOrSaysWhyEmpty) {
  EXPECT_THAT(serial::DescribePortMap(serial::ParsePortSetting("COM2=/dev/b COM1=/dev/a")),
              ElementsAre("COM port map (from INSTRUMENT_SEARCH_PORTS):", "COM1 = /dev/a", "COM2 = /dev/b"));
  EXPECT_THAT(
      serial::DescribePortMap(serial::ParsePortSetting("")),
      ElementsAre("COM port map (from INSTRUMENT_SEARCH_PORTS): empty, the setting names no port COM1 to COM8"));
}

}  // namespace
