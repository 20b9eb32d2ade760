// What a report means for the exit status, and the status words scripts read.
#include "scan/scan_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using scan::PortReport;
using scan::PortStatus;

// Builds a report for one port on a fixed device with the given status. Each helper below takes a
// port by value and returns a changed copy, so they nest: WithFinding(WithInstrument(Port(...)),
// kFault).
PortReport Port(PortStatus status) {
  PortReport port;
  port.device = "/dev/pts/1";
  port.status = status;
  return port;
}

PortReport WithInstrument(PortReport port) {
  // One instrument answering at address 5; in the cases below it is what turns a searched port's
  // status from 1 into 0.
  port.instruments.push_back({.address = 5, .name = "X", .date = "", .maker = ""});
  return port;
}

PortReport WithError(PortReport port) {
  // An error reply from address 9. The cases count it as something there, so a port with only
  // error replies gives 0, not 1.
  port.errors.push_back({.address = 9, .result = 2, .text = "E"});
  return port;
}

PortReport Searched(PortReport port, int addresses) {
  // Sets how many addresses were tried. Paired with kError below, a port given up after 16
  // addresses counts as searched, giving 1 rather than 2.
  port.addressesDone = addresses;
  return port;
}

PortReport WithLateAnswer(PortReport port) {
  // A late answer from address 12 also counts as something there.
  port.lateAnswers.push_back(12);
  return port;
}

PortReport WithFinding(PortReport port, scan::FindingKind kind) {
  // A finding of the given kind: kFault forces 3, while kNote leaves the status as it would be
  // without it.
  port.findings.push_back({.code = "x", .kind = kind, .text = "x", .evidence = {}});
  return port;
}

// --compare's differences: 4, after a fault and before the rest; no difference changes nothing.
TEST(ScanReportTest, ADifferenceFromTheBaselineIsFourAfterAFault) {
  // The change need not match the ports' devices: a difference alone gives 4, even where no port
  // has an instrument.
  const scan::Change added{
      .kind = scan::ChangeKind::kAdded, .now = scan::Place{"COM1", 5}, .after = scan::Identity{"X", "", ""}};
  // An empty changes list means the comparison found no difference, which gives the same status as
  // without --compare.
  struct Case {
    const char* name;
    std::vector<PortReport> ports;
    std::optional<std::vector<scan::Change>> changes;
    int status;
  };
  // The precedence traced: nothing searched (2) beats a difference, a fault (3) beats a
  // difference, and a difference (4) beats both 1 and 0.
  const Case cases[] = {
      {"a difference", {WithInstrument(Port(PortStatus::kSearched))}, std::vector{added}, 4},
      {"a difference where nothing answers now", {Port(PortStatus::kSearched)}, std::vector{added}, 4},
      {"no difference", {WithInstrument(Port(PortStatus::kSearched))}, std::vector<scan::Change>{}, 0},
      {"a fault and a difference",
       {WithFinding(WithInstrument(Port(PortStatus::kSearched)), scan::FindingKind::kFault)},
       std::vector{added},
       3},
      {"nothing searched", {Port(PortStatus::kBusy)}, std::vector{added}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scan::ScanExitStatus(scan::ScanReport{.ports = c.ports, .elapsedMs = 0, .changes = c.changes}), c.status);
  }
}

// The first that applies: 2 (nothing searched), 3 (a fault), 1 (nothing answered), 0.
TEST(ScanReportTest, ExitStatusSaysWhetherAnythingAnsweredAndWhetherAnyPortWasSearched) {
  struct Case {
    const char* name;
    std::vector<PortReport> ports;
    int status;
  };
  // kLost with an instrument still gives 3, and kStopped with an instrument gives 0. kAbsent,
  // kBusy, kDenied and an untried kError count as not searched, so any one kSearched port beside
  // them moves the status from 2 to 1. An empty port list gives 2.
  const Case cases[] = {
      {"an instrument", {WithInstrument(Port(PortStatus::kSearched))}, 0},
      {"an error reply is something there", {Port(PortStatus::kBusy), WithError(Port(PortStatus::kSearched))}, 0},
      {"a late answer is something there", {WithLateAnswer(Port(PortStatus::kSearched))}, 0},
      {"found before the port was lost", {WithInstrument(Port(PortStatus::kLost))}, 3},
      {"found before the scan was stopped", {WithInstrument(Port(PortStatus::kStopped))}, 0},
      {"searched, nothing answered", {Port(PortStatus::kSearched), Port(PortStatus::kDenied)}, 1},
      {"lost with nothing found", {Port(PortStatus::kLost), Port(PortStatus::kAbsent)}, 3},
      {"a fault on a port where instruments answered",
       {WithFinding(WithInstrument(Port(PortStatus::kSearched)), scan::FindingKind::kFault)},
       3},
      {"a fault beside a healthy port",
       {WithInstrument(Port(PortStatus::kSearched)),
        WithFinding(Port(PortStatus::kSearched), scan::FindingKind::kFault)},
       3},
      {"a note where something answered",
       {WithFinding(WithLateAnswer(Port(PortStatus::kSearched)), scan::FindingKind::kNote)},
       0},
      {"a note where nothing answered", {WithFinding(Port(PortStatus::kSearched), scan::FindingKind::kNote)}, 1},
      {"a fault on a noisy line given up",
       {WithFinding(Searched(Port(PortStatus::kError), 16), scan::FindingKind::kFault)},
       3},
      {"stopped with nothing found", {Port(PortStatus::kStopped)}, 1},
      {"given up for a noisy line after some addresses", {Searched(Port(PortStatus::kError), 16)}, 1},
      {"no port could be searched",
       {Port(PortStatus::kAbsent), Port(PortStatus::kBusy), Port(PortStatus::kDenied), Port(PortStatus::kError)},
       2},
      {"no port at all", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No changes given, so the --compare rule never applies here.
    EXPECT_EQ(scan::ScanExitStatus(scan::ScanReport{.ports = c.ports, .elapsedMs = 0}), c.status);
  }
}

TEST(ScanReportTest, StatusNamesAreTheWordsTheOutputsUse) {
  // All seven statuses with the word the outputs print; changing a word changes what scripts read.
  const std::pair<PortStatus, std::string> names[] = {
      {PortStatus::kSearched, "searched"}, {PortStatus::kAbsent, "absent"}, {PortStatus::kBusy, "busy"},
      {PortStatus::kDenied, "denied"},     {PortStatus::kError, "error"},   {PortStatus::kLost, "lost"},
      {PortStatus::kStopped, "stopped"},
  };
  for (const auto& [status, name] : names) EXPECT_EQ(scan::StatusName(status), name);
}

}  // namespace
