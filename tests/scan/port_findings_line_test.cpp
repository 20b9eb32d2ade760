// The findings of each port on simulated faults, through the real line: one port per fault,
// scanned side by side as the program scans them, and healthy ports that get none.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/linux/port_worker.h"
#include "scan/port_findings.h"
#include "scan/port_scan.h"
#include "scan/program_info.h"
#include "tests/scan/scan_fixture.h"

namespace {

using PortFindingsLineTest = scan_test::ScanFixture;

std::vector<std::string> Codes(const scan::PortReport& port) {
  std::vector<std::string> codes;
  for (const scan::Finding& finding : port.findings) codes.push_back(finding.code);
  return codes;
}

// Each address of `first`..`last` answers with `clause`.
std::string Every(int first, int last, const std::string& clause) {
  std::string lines;
  for (int address = first; address <= last; ++address)
    lines += "address " + std::to_string(address) + " " + clause + "\n";
  return lines;
}

scan::ScanReport ScanAll(const std::vector<scan::PortTarget>& targets, const scan::ScanOptions& options) {
  scan::ScanControl control;
  return scan::RunScan(targets, options, control, [&](const scan::PortTarget& target, scan::PortReport& report) {
    scan::ScanPort(target, report, options, control, {});
  });
}

TEST_F(PortFindingsLineTest, EachFaultGetsItsFindingAndHealthyLinesNone) {
  struct Case {
    const char* name;
    std::string port;
    std::vector<std::string> codes;
  };
  const std::vector<Case> cases = {
      {"healthy", "address 5 name ZRN101\naddress 6 error 2\n", {}},
      {"nothing connected", "", {"silent-line"}},
      {"an echoing adapter, nothing behind it", "echo\n", {"echo-only"}},
      {"an echoing adapter with an instrument", "echo\naddress 5 name ZRN101\n", {}},
      {"a line held at space", Every(0, 11, "raw 00"), {"held-low"}},
      {"another protocol", Every(0, 11, "raw 55 AA 33 21"), {"no-frames"}},
      {"one address fails", "address 2 name A\naddress 7 name B badsum\naddress 9 name C\n", {"bad-frames-at"}},
      {"three addresses fail", "address 1 name A\n" + Every(3, 5, "name B badsum"), {"bad-frames-spread"}},
  };
  std::string scenario;
  std::vector<int> coms;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    coms.push_back(static_cast<int>(i) + 1);
    scenario += "port " + std::to_string(i + 1) + "\n" + cases[i].port;
  }
  ASSERT_TRUE(Simulate(scenario));
  scan::ScanOptions options = scan_test::OptionsFor(0, 11);
  options.timeoutMs = 40;
  const scan::ScanReport report = ScanAll(TargetsOf(coms), options);
  ASSERT_EQ(report.ports.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(Codes(report.ports[i]), cases[i].codes);
  }
  EXPECT_EQ(scan::ScanExitStatus(report), scan::kExitFault);
}

// An instrument slower than the timeout is found, asked twice; one within it is not late.
TEST_F(PortFindingsLineTest, LateAnswersNameTheTimeoutThatCoversThem) {
  ASSERT_TRUE(Simulate("port 1\naddress 3 name ZRN101 delay 90\nport 2\naddress 3 name ZRN101 delay 10\n"));
  scan::ScanOptions options = scan_test::OptionsFor(1, 5);
  options.timeoutMs = 40;
  const scan::ScanReport report = ScanAll(TargetsOf({1, 2}), options);
  ASSERT_EQ(report.ports.size(), 2u);
  ASSERT_EQ(Codes(report.ports[0]), std::vector<std::string>{"late"});
  const scan::Finding& late = report.ports[0].findings[0];
  const long long covering = std::get<long long>(late.evidence[1].value);
  // At least the reaction time; generous above it, as the machine may be slow to read.
  EXPECT_GE(covering, 90);
  EXPECT_LE(covering, 1000);
  EXPECT_THAT(late.text, ::testing::HasSubstr("--timeout " + std::to_string(covering)));
  EXPECT_THAT(Codes(report.ports[1]), ::testing::IsEmpty());
  EXPECT_EQ(scan::ScanExitStatus(report), scan::kExitFound);
}

}  // namespace
