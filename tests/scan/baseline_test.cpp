// --compare: a baseline read back from this program's own JSON, and every kind of difference
// found against it, ports matched by their adapter rather than their ttyUSB number.
#include "scan/baseline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/codepage1251.h"
#include "scan/change_text.h"
#include "scan/report_format.h"

namespace {

using scan::PortReport;
using scan::PortStatus;
using scan::ScanReport;
using ::testing::HasSubstr;

// An instrument as the cases write it; the date has a default so only a case about the date gives
// one.
struct Found {
  int address;
  std::string name;  // UTF-8
  std::string date = "15.03.03";
};

// A port as the cases write it: searched unless a status is given, and with a USB serial or a
// by-path link only where a case sets one, which is what Compare can match a renumbered adapter
// by.
struct BusPort {
  std::optional<int> com;
  std::string device;
  std::vector<Found> instruments;
  PortStatus status = PortStatus::kSearched;
  std::optional<std::string> usbSerial = std::nullopt;
  std::optional<std::string> byPath = std::nullopt;
};

// Builds the scan result for the given ports; names go from UTF-8 to CP1251, and every maker is
// "M", which is why every change text ends in "M".
ScanReport ReportOf(const std::vector<BusPort>& ports) {
  ScanReport report;
  for (const BusPort& given : ports) {
    report.ports.emplace_back();
    PortReport& port = report.ports.back();
    port.com = given.com;
    port.device = given.device;
    port.status = given.status;
    port.byPath = given.byPath;
    // The usb record exists only when a serial is given; a port without one has no usb part at
    // all.
    if (given.usbSerial) port.usb.emplace().serial = given.usbSerial;
    for (const Found& found : given.instruments) {
      port.instruments.push_back(
          {.address = found.address, .name = Utf8ToCp1251(found.name), .date = found.date, .maker = "M"});
    }
  }
  return report;
}

// The baseline as --compare reads it: the JSON document this program wrote for `ports`.
scan::Baseline BaselineOf(const std::vector<BusPort>& ports) {
  // Written with FormatJson and read back with ParseBaseline, so every comparison case also checks
  // that the JSON reads back.
  const auto read = scan::ParseBaseline("base.json", scan::FormatJson(ReportOf(ports)));
  EXPECT_TRUE(std::holds_alternative<scan::Baseline>(read)) << std::get<std::string>(read);
  return std::get<scan::Baseline>(read);
}

std::vector<std::string> Differences(const std::vector<BusPort>& then, const std::vector<BusPort>& now) {
  std::vector<std::string> lines;
  // Compare's changes turned into text, in the order Compare gives them.
  for (const scan::Change& change : scan::Compare(BaselineOf(then), ReportOf(now))) {
    lines.push_back(scan::ChangeText(change));
  }
  return lines;
}

TEST(CompareTest, EachKindOfDifference) {
  struct Case {
    const char* name;
    std::vector<BusPort> then;
    std::vector<BusPort> now;
    std::vector<std::string> changes;
  };
  // An instrument that keeps its name but changes address or port is "moved", a new name at the
  // same address is "changed" with a note when only the date differs, ports are matched by USB
  // serial or else by-path so swapped ttyUSB numbers show nothing, and a port busy or gone now
  // gives one "not searched" line instead of removals.
  const Case cases[] = {
      {"nothing changed", {{1, "/dev/ttyS0", {{5, "A"}}}}, {{1, "/dev/ttyS0", {{5, "A"}}}}, {}},
      {"added",
       {{1, "/dev/ttyS0", {{5, "A"}}}},
       {{1, "/dev/ttyS0", {{5, "A"}, {7, "B"}}}},
       {"added  COM1 address 7  B  15.03.03  M"}},
      {"removed",
       {{1, "/dev/ttyS0", {{5, "A"}, {7, "B"}}}},
       {{1, "/dev/ttyS0", {{5, "A"}}}},
       {"removed  COM1 address 7  B  15.03.03  M"}},
      {"moved to another address",
       {{1, "/dev/ttyS0", {{5, "A"}}}},
       {{1, "/dev/ttyS0", {{9, "A"}}}},
       {"moved  COM1 address 5 -> COM1 address 9  A  15.03.03  M"}},
      {"moved to another port",
       {{1, "/dev/ttyS0", {{5, "A"}}}, {2, "/dev/ttyS1", {}}},
       {{1, "/dev/ttyS0", {}}, {2, "/dev/ttyS1", {{5, "A"}}}},
       {"moved  COM1 address 5 -> COM2 address 5  A  15.03.03  M"}},
      {"another instrument at an address",
       {{1, "/dev/ttyS0", {{5, "A"}}}},
       {{1, "/dev/ttyS0", {{5, "B"}}}},
       {"changed  COM1 address 5  A  15.03.03  M -> B  15.03.03  M"}},
      {"another program date: new firmware",
       {{1, "/dev/ttyS0", {{5, "A"}}}},
       {{1, "/dev/ttyS0", {{5, "A", "17.05.05"}}}},
       {"changed  COM1 address 5  A  15.03.03  M -> A  17.05.05  M  (another program date: the firmware changed)"}},
      {"Cyrillic names compare as written",
       {{1, "/dev/ttyS0", {{5, "ВАРНИСТ ЗРН-101"}}}},
       {{1, "/dev/ttyS0", {{5, "ВАРНИСТ ЗРН-101"}}}},
       {}},
      {"adapters plugged in another order: matched by USB serial number",
       {{std::nullopt, "/dev/ttyUSB0", {{5, "A"}}, PortStatus::kSearched, "A10K1234"},
        {std::nullopt, "/dev/ttyUSB1", {{5, "B"}}, PortStatus::kSearched, "FT99ZZ"}},
       {{std::nullopt, "/dev/ttyUSB0", {{5, "B"}}, PortStatus::kSearched, "FT99ZZ"},
        {std::nullopt, "/dev/ttyUSB1", {{5, "A"}}, PortStatus::kSearched, "A10K1234"}},
       {}},
      {"adapters without serial numbers: matched by their plug",
       {{std::nullopt, "/dev/ttyUSB0", {{5, "A"}}, PortStatus::kSearched, std::nullopt, "/dev/serial/by-path/usb-0:1"},
        {std::nullopt, "/dev/ttyUSB1", {{5, "B"}}, PortStatus::kSearched, std::nullopt, "/dev/serial/by-path/usb-0:2"}},
       {{std::nullopt, "/dev/ttyUSB1", {{5, "A"}}, PortStatus::kSearched, std::nullopt, "/dev/serial/by-path/usb-0:1"},
        {std::nullopt, "/dev/ttyUSB0", {{5, "B"}}, PortStatus::kSearched, std::nullopt, "/dev/serial/by-path/usb-0:2"}},
       {}},
      {"a port busy now is not searched, nothing removed",
       {{1, "/dev/ttyS0", {{5, "A"}}}, {2, "/dev/ttyS1", {{3, "B"}}}},
       {{1, "/dev/ttyS0", {{5, "A"}}}, {2, "/dev/ttyS1", {}, PortStatus::kBusy}},
       {"not searched  COM2: what is there now is unknown"}},
      {"a port gone now is not searched",
       {{1, "/dev/ttyS0", {{5, "A"}}}, {2, "/dev/ttyS1", {{3, "B"}}}},
       {{1, "/dev/ttyS0", {{5, "A"}}}},
       {"not searched  COM2: what is there now is unknown"}},
      {"a port not searched then adds what it holds now",
       {{1, "/dev/ttyS0", {}, PortStatus::kBusy}},
       {{1, "/dev/ttyS0", {{5, "A"}}}},
       {"added  COM1 address 5  A  15.03.03  M"}},
      {"two identical instruments moved: paired in address order",
       {{1, "/dev/ttyS0", {{3, "A"}, {7, "A"}}}},
       {{1, "/dev/ttyS0", {{4, "A"}, {9, "A"}}}},
       {"moved  COM1 address 3 -> COM1 address 4  A  15.03.03  M",
        "moved  COM1 address 7 -> COM1 address 9  A  15.03.03  M"}},
      {"a move on its own port before one across ports",
       {{1, "/dev/ttyS0", {{3, "A"}}}, {2, "/dev/ttyS1", {}}},
       {{1, "/dev/ttyS0", {}}, {2, "/dev/ttyS1", {{6, "A"}}}},
       {"moved  COM1 address 3 -> COM2 address 6  A  15.03.03  M"}},
  };
  // Identical instruments pair in address order, 3 to 4 and 7 to 9, and a port not searched in the
  // baseline reports everything it holds now as added.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Differences(c.then, c.now), c.changes);
  }
}

TEST(CompareTest, BaselinesThatAreNoneSayWhy) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> problem;  // nothing: read
  };
  // A document without a schema number reads as schema 1; any other number, a string schema,
  // non-JSON text or another program's JSON is refused with a message naming the file as given,
  // and a --list port list, whose ports lack status and instruments, gets its own remark.
  const Case cases[] = {
      {"written before documents had a schema number", R"({"program": "instrument-scan", "version": "1.2.1",
        "ports": [{"port": "COM1", "device": "/dev/ttyS0", "status": "searched", "instruments": []}]})",
       std::nullopt},
      {"schema 1", R"({"program": "instrument-scan", "schema": 1, "ports": []})", std::nullopt},
      {"another schema", R"({"program": "instrument-scan", "schema": 2, "ports": []})",
       "--compare: base.json has schema 2, and this instrument-scan reads schema 1 only; compare with a result this "
       "version wrote"},
      {"not JSON", "COM1  /dev/ttyS0  searched\n",
       "--compare: base.json is not a result of instrument-scan --format json"},
      {"another program's JSON", R"({"program": "other", "ports": []})",
       "--compare: base.json is not a result of instrument-scan --format json"},
      {"a schema that is no number", R"({"program": "instrument-scan", "schema": "1", "ports": []})",
       "--compare: base.json is not a result of instrument-scan --format json"},
      {"a port list of --list",
       R"({"program": "instrument-scan", "ports": [{"port": "COM1", "device": "/dev/ttyS0"}]})",
       "--compare: base.json is not a result of instrument-scan --format json (a port list of --list is none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = scan::ParseBaseline("base.json", c.text);
    if (c.problem) {
      ASSERT_TRUE(std::holds_alternative<std::string>(read));
      EXPECT_EQ(std::get<std::string>(read), *c.problem);
    } else {
      EXPECT_TRUE(std::holds_alternative<scan::Baseline>(read));
    }
  }
  // A file far larger than any result (sparse: it takes no disk) is refused unread.
  const std::filesystem::path huge =
      std::filesystem::temp_directory_path() / ("instrument-scan-huge-" + std::to_string(::getpid()) + ".json");
  // A valid start of a result, then resize_file pads it with zeros to 1 GiB, 64 times the 16 MiB
  // limit; the process id in the name keeps concurrent runs from sharing the file.
  std::ofstream(huge) << R"({"program": "instrument-scan", "ports": [)";
  std::filesystem::resize_file(huge, 1024ull * 1024 * 1024);
  // The result is a message rather than a baseline; the valid opening shows that the size alone
  // decides.
  const auto tooLarge = scan::ReadBaseline(huge.string());
  // Removed before the assertions so a failing ASSERT, which returns at once, leaves no file
  // behind.
  std::filesystem::remove(huge);
  ASSERT_TRUE(std::holds_alternative<std::string>(tooLarge));
  EXPECT_THAT(std::get<std::string>(tooLarge),
              HasSubstr("is larger than any result of instrument-scan (16 MiB at most)"));

  // A path that cannot be opened gives a message naming it rather than an empty baseline.
  const auto missing = scan::ReadBaseline("/nonexistent/base.json");
  ASSERT_TRUE(std::holds_alternative<std::string>(missing));
  EXPECT_THAT(std::get<std::string>(missing), HasSubstr("cannot read /nonexistent/base.json"));
}

}  // namespace
