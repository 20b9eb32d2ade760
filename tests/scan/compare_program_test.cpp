// --compare as a user runs it: a bus scanned once into a baseline, then changed (an instrument
// replaced by another, one moved to another address, one removed) and scanned again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/scan/program_run.h"
#include "tests/scan/scan_fixture.h"

namespace {

namespace fs = std::filesystem;
using scan_test::ProgramRun;
using scan_test::RunScanProgram;
using ::testing::HasSubstr;
using Json = nlohmann::json;

using CompareProgramTest = scan_test::ScanFixture;

// The process id in the name keeps two test runs on one machine from writing or reading each
// other's baseline; both tests build the path here and remove the file when they finish.
fs::path BaselinePath() {
  return fs::temp_directory_path() / ("instrument-scan-baseline-" + std::to_string(::getpid()) + ".json");
}

TEST_F(CompareProgramTest, ChangedBusIsReportedInEveryFormatAndExits4) {
  const fs::path baseline = BaselinePath();
  {
    // The first bus has three instruments on COM1, at addresses 2, 5 and 9. Each of them will
    // differ in a different way on the second scan.
    ASSERT_TRUE(Simulate(
        "port 1\naddress 2 name ZRN101 date 150303 maker VELTRA\naddress 5 name PVT205 date 160101 maker VELTRA\n"
        "address 9 name ZRN102 date 150303 maker VELTRA\n"));
    // This first run only writes the baseline, as JSON through --output. It must exit 0, or every
    // comparison below would have no baseline to read.
    const ProgramRun first =
        RunScanProgram({"--addresses", "0-10", "--timeout", "40", "--format", "json", "--output", baseline.string()},
                       simulator_->PortMap());
    ASSERT_EQ(first.status, 0) << first.err;
  }
  // Against the baseline, this bus gives three changes. Address 2 now answers with ZRN103 instead
  // of ZRN101, with the same date and maker, so it is changed. PVT205 now answers at 7 instead of
  // 5, so it is moved. Nothing answers at 9, so it is removed.
  ASSERT_TRUE(Simulate(
      "port 1\naddress 2 name ZRN103 date 150303 maker VELTRA\naddress 7 name PVT205 date 160101 maker VELTRA\n"));
  // All three runs share these arguments. Without --format the output is the table, and the JSON
  // and CSV runs only append a --format pair.
  const std::vector<std::string> again = {"--addresses", "0-10", "--timeout", "40", "--compare", baseline.string()};

  const ProgramRun table = RunScanProgram(again, simulator_->PortMap());
  // Status 4 means the scan differed from its baseline, and each of the three formats below must
  // give it.
  EXPECT_EQ(table.status, 4) << table.err;
  EXPECT_THAT(table.out,
              HasSubstr("\nCompared with the baseline: 3 changes.\n"
                        "  changed  COM1 address 2  ВАРНИСТ ЗРН-101  15.03.03  НПП \"ВЕЛТРА\" -> "
                        "ВАРНИСТ ЗРН-103  15.03.03  НПП \"ВЕЛТРА\"\n"
                        "  moved  COM1 address 5 -> COM1 address 7  ВАРНИСТ ПВТ-205  16.01.01  НПП \"ВЕЛТРА\"\n"
                        "  removed  COM1 address 9  ВАРНИСТ ЗРН-102  15.03.03  НПП \"ВЕЛТРА\"\n"));

  std::vector<std::string> json = again;
  json.insert(json.end(), {"--format", "json"});
  const ProgramRun document = RunScanProgram(json, simulator_->PortMap());
  EXPECT_EQ(document.status, 4) << document.err;
  // The changes come in the order changed, moved, removed, as the table lists them, so index 1 is
  // the move and index 2 the removal.
  const Json changes = Json::parse(document.out)["changes"];
  ASSERT_EQ(changes.size(), 3u) << document.out;
  // A moved entry puts its new place in port and address and its old place in from. Its before and
  // after are equal because only the address changed.
  EXPECT_EQ(changes[1], Json::parse(R"({"kind": "moved", "port": "COM1", "address": 7,
      "from": {"port": "COM1", "address": 5},
      "before": {"name": "ВАРНИСТ ПВТ-205", "date": "16.01.01", "maker": "НПП \"ВЕЛТРА\""},
      "after": {"name": "ВАРНИСТ ПВТ-205", "date": "16.01.01", "maker": "НПП \"ВЕЛТРА\""}})"));
  EXPECT_EQ(changes[2]["kind"], "removed");
  EXPECT_EQ(changes[2]["after"], nullptr);

  std::vector<std::string> csv = again;
  csv.insert(csv.end(), {"--format", "csv"});
  const ProgramRun rows = RunScanProgram(csv, simulator_->PortMap());
  EXPECT_EQ(rows.status, 4) << rows.err;
  // The maker's inner quotes are doubled and the field is quoted, as CSV quoting requires. The
  // fields after the maker stay empty because a removed instrument has no after.
  EXPECT_THAT(rows.out, HasSubstr("\nCOM1,,,9,removed,ВАРНИСТ ЗРН-102,15.03.03,\"НПП \"\"ВЕЛТРА\"\"\",,"));
  fs::remove(baseline);
}

// A baseline that is none is refused before any port is opened: one line, status 2, nothing sent.
TEST_F(CompareProgramTest, ABaselineThatIsNoneStopsTheScanBeforeItStarts) {
  ASSERT_TRUE(Simulate("port 1\naddress 5 name ZRN101\n"));
  const fs::path baseline = BaselinePath();
  // The baseline is a well-formed document whose schema is 7. The program refuses it because it
  // reads schema 1 only.
  std::ofstream(baseline) << R"({"program": "instrument-scan", "schema": 7, "ports": []})";
  const ProgramRun run = RunScanProgram({"--addresses", "5", "--compare", baseline.string()}, simulator_->PortMap());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "instrument-scan: --compare: " + baseline.string() +
                         " has schema 7, and this instrument-scan reads schema 1 only; compare with a result this "
                         "version wrote\n");
  EXPECT_EQ(run.out, "");
  // No request reached the simulator on port 1, which shows that the baseline is checked before
  // any port is scanned.
  EXPECT_TRUE(simulator_->Requests(1).empty());
  fs::remove(baseline);
}

}  // namespace
