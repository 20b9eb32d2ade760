// The findings of each port on simulated faults, through the real line: one port per fault,
// scanned side by side as the program scans them, and healthy ports that get none.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/serial/fake/given_line_counters.h"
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

// The simulator's sick buses: another master (the port is left alone at once), two instruments on
// one address, a line held at space, an instrument at another speed, a marginal connection.
TEST_F(PortFindingsLineTest, SickBusesGetTheirFindings) {
  ASSERT_TRUE(
      Simulate("port 1\nmaster addresses 1,5 interval 100\naddress 1 name A\naddress 5 name B\n"
               "port 2\naddress 5 name ZRN101 twin delay 30 name PVT205\naddress 7 name C\n"
               "port 3\nspace interval 20\n"
               "port 4\nspeed 19200\naddress 2 name A\naddress 3 name B\n"
               "port 5\naddress 2 name A\naddress 5 name B marginal 50% seed 1\naddress 7 name C\n"));
  scan::ScanOptions options = scan_test::OptionsFor(0, 10);
  options.timeoutMs = 40;
  const scan::ScanReport report = ScanAll(TargetsOf({1, 2, 3, 4, 5}), options);
  ASSERT_EQ(report.ports.size(), 5u);

  EXPECT_EQ(report.ports[0].status, scan::PortStatus::kInUse);
  EXPECT_THAT(report.ports[0].reason, ::testing::HasSubstr("another master polls this line (addresses 1, 5)"));
  EXPECT_EQ(Codes(report.ports[0]), std::vector<std::string>{"another-master"});
  EXPECT_EQ(simulator_->Requests(1).size(), 0u) << "nothing sent where another master was heard listening";
  EXPECT_EQ(Codes(report.ports[1]), std::vector<std::string>{"two-at-address"});
  EXPECT_EQ(Codes(report.ports[2]), std::vector<std::string>{"held-low"});
  EXPECT_EQ(Codes(report.ports[3]), std::vector<std::string>{"no-frames"});
  EXPECT_EQ(Codes(report.ports[4]), std::vector<std::string>{"bad-frames-at"});
  EXPECT_EQ(scan::ScanExitStatus(report), scan::kExitFault);
}

// A line held at space with instruments on it brings their garbled replies besides its lone
// zero bytes; where the driver counts breaks, that is still a line held at space.
TEST_F(PortFindingsLineTest, BreaksCountedByTheDriverTellALineHeldAtSpace) {
  ASSERT_TRUE(Simulate("port 1\nspace interval 20\naddress 2 name A\nport 2\nspace interval 20\naddress 2 name A\n"));
  serial::GivenLineCounters counters;
  serial::LineCounters before, after;
  before.breaks = 100;
  before.framing = 7;
  after.breaks = 130;
  after.framing = 19;
  counters.Give(simulator_->PathOf(1), {before, after});
  scan::ScanOptions options = scan_test::OptionsFor(0, 5);
  options.timeoutMs = 40;
  scan::ScanControl control;
  const scan::LineAccess access{.counters = &counters};
  const scan::ScanReport report =
      scan::RunScan(TargetsOf({1, 2}), options, control, [&](const scan::PortTarget& target, scan::PortReport& port) {
        scan::ScanPort(target, port, options, control, access);
      });
  ASSERT_EQ(report.ports.size(), 2u);
  ASSERT_EQ(Codes(report.ports[0]), std::vector<std::string>{"held-low"});
  const std::vector<scan::EvidenceField>& evidence = report.ports[0].findings[0].evidence;
  ASSERT_GE(evidence.size(), 4u);
  EXPECT_EQ(evidence[2].name, "breaks");
  EXPECT_EQ(std::get<long long>(evidence[2].value), 30);
  EXPECT_EQ(std::get<long long>(evidence[3].value), 12);
  // Without counters, the garbled replies beside the zeros tell no held line.
  EXPECT_EQ(Codes(report.ports[1]), std::vector<std::string>{"no-frames"});
}

// --force searches a line another master polls, and says it collided; that master's traffic is
// neither a late answer nor a second instrument.
TEST_F(PortFindingsLineTest, ForceSearchesAnywayAndStillNamesTheOtherMaster) {
  ASSERT_TRUE(Simulate("port 1\nmaster addresses 1,5 interval 100\naddress 1 name A\naddress 5 name B\n"));
  scan::ScanOptions options = scan_test::OptionsFor(0, 10);
  options.timeoutMs = 40;
  options.force = true;
  const scan::ScanReport report = ScanAll(TargetsOf({1}), options);
  ASSERT_EQ(report.ports.size(), 1u);
  EXPECT_EQ(report.ports[0].status, scan::PortStatus::kSearched);
  EXPECT_EQ(Codes(report.ports[0]), std::vector<std::string>{"another-master"});
  EXPECT_GT(simulator_->Requests(1).size(), 10u);
  EXPECT_EQ(scan::ScanExitStatus(report), scan::kExitFault);
}

// Without listening first, a master heard between the scan's exchanges stops it there.
TEST_F(PortFindingsLineTest, MasterHeardBetweenExchangesStopsTheSending) {
  ASSERT_TRUE(Simulate("port 1\nmaster addresses 9 interval 50\naddress 9 name A\n"));
  scan::ScanOptions options = scan_test::OptionsFor(0, 200);
  options.timeoutMs = 40;
  options.listenMs = 0;
  const scan::ScanReport report = ScanAll(TargetsOf({1}), options);
  ASSERT_EQ(report.ports.size(), 1u);
  EXPECT_EQ(report.ports[0].status, scan::PortStatus::kInUse);
  EXPECT_LT(report.ports[0].addressesDone, 200);
  EXPECT_THAT(report.ports[0].reason, ::testing::HasSubstr("(address 9)"));
}

// --quality on a sound link, a slow one and a marginal one. The marginal link's failed asks are
// judged by --min-quality alone: below it a poor link, at 0% no finding at all (no rule of
// failed frames takes them up).
TEST_F(PortFindingsLineTest, QualityMeasuresEachLinkAndMinQualityJudgesIt) {
  ASSERT_TRUE(Simulate("port 1\naddress 2 name A\naddress 4 name B delay 30\naddress 5 name C marginal 30% seed 3\n"));
  scan::ScanOptions options = scan_test::OptionsFor(0, 6);
  options.timeoutMs = 40;
  options.quality = 20;
  struct Verdict {
    int minQuality;
    std::vector<std::string> codes;
  };
  for (const Verdict& verdict : {Verdict{100, {"poor-link"}}, Verdict{0, {}}}) {
    SCOPED_TRACE(verdict.minQuality);
    options.minQuality = verdict.minQuality;
    const scan::ScanReport report = ScanAll(TargetsOf({1}), options);
    ASSERT_EQ(report.ports.size(), 1u);
    const scan::PortReport& port = report.ports[0];
    ASSERT_EQ(port.instruments.size(), 3u);
    for (const scan::FoundInstrument& instrument : port.instruments) {
      SCOPED_TRACE(instrument.address);
      ASSERT_TRUE(instrument.quality);
      const scan::LinkQuality& quality = *instrument.quality;
      EXPECT_EQ(quality.asked, 20);
      EXPECT_EQ(quality.answered + quality.badFrames + quality.silent, 20);
      ASSERT_TRUE(quality.firstByteMs && quality.replyEndMs);
      EXPECT_GT(quality.replyEndMs->median, quality.firstByteMs->median) << "a reply's bytes take their time";
      EXPECT_GE(quality.firstByteMs->p95, quality.firstByteMs->median);
    }
    // Sound links answer every ask; a machine under heavy load may stall a read past a reply's
    // gap now and then, so one or two misses are let pass.
    EXPECT_GE(port.instruments[0].quality->answered, 18);
    EXPECT_GE(port.instruments[1].quality->answered, 18);
    // The reaction time, generous above it: the machine may be slow to read.
    EXPECT_GE(port.instruments[1].quality->firstByteMs->median, 30);
    EXPECT_LE(port.instruments[1].quality->firstByteMs->median, 1000);
    EXPECT_LT(port.instruments[2].quality->answered, 20);
    EXPECT_EQ(Codes(port), verdict.codes);
    EXPECT_EQ(scan::ScanExitStatus(report), verdict.codes.empty() ? scan::kExitFound : scan::kExitFault);
  }
  EXPECT_GE(simulator_->Requests(1).size(), 3u * 20u) << "each instrument asked 20 times more";
}

}  // namespace
