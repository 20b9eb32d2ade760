// --monitor on a line where the simulator plays a second master: every frame heard, paired into
// requests and replies, and nothing sent; and the JSON line of each kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/frame_rules.h"
#include "protocol/instrument_link.h"
#include "scan/monitor.h"
#include "scan/system_ports.h"
#include "tests/scan/kept_json.h"
#include "tests/scan/scan_fixture.h"

namespace {

using MonitorLineTest = scan_test::ScanFixture;
using Json = nlohmann::json;

// Each line of --monitor's JSON output is parsed as a document of its own. A line that is not
// valid JSON throws, and the test fails.
std::vector<Json> JsonLines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

TEST_F(MonitorLineTest, HearsTheOtherMastersExchangesAndSendsNothing) {
  // The simulator polls addresses 1 and 6 every 100 ms as a second master. Only address 1 has an
  // instrument, so only its requests are answered.
  ASSERT_TRUE(Simulate("port 1\nmaster addresses 1,6 interval 100\naddress 1 name ZRN101\n"));
  scan::ScanOptions options;
  options.format = scan::OutputFormat::kJson;
  scan::ScanControl control;
  // The same start both sets the listening deadline and is the zero of every line's ms.
  const auto start = std::chrono::steady_clock::now();
  scan::MonitorOutput output(options.format, start);
  scan::PortReport report;
  ::testing::internal::CaptureStdout();
  scan::WithSystemPort(
      TargetsOf({1}).front(), report, options, control,
      [&](scan::PortIo& io, const std::string&, const std::function<serial::LineCounters()>& counters) {
        // The monitor listens until 900 ms after start, long enough for several polls of each
        // address.
        scan::MonitorOpenPort(io, "COM1", control.stop, start + std::chrono::milliseconds(900), output, counters);
      });
  const std::vector<Json> lines =
      JsonLines(scan_test::KeptJson(::testing::internal::GetCapturedStdout(), scan_test::JsonKind::kLines));
  EXPECT_EQ(report.status, scan::PortStatus::kSearched) << report.reason;
  EXPECT_EQ(simulator_->Requests(1).size(), 0u) << "the monitor sent nothing";

  ASSERT_GE(lines.size(), 4u);
  int requests1 = 0, replies1 = 0, requests6 = 0;
  // Starting at -1 lets the first frame pass even when its ms is 0.
  long long previousMs = -1;
  for (const Json& line : lines) {
    ASSERT_EQ(line["port"], "COM1");
    if (line["kind"] != "frame") continue;
    EXPECT_GE(line["ms"].get<long long>(), previousMs) << "in the order heard";
    previousMs = line["ms"];
    const int address = line["address"];
    // Every request that is not to address 1 is counted as one to address 6, the only other
    // address polled.
    if (line["direction"] == "request") (address == 1 ? requests1 : requests6)++;
    if (line["direction"] == "reply") {
      EXPECT_EQ(address, 1);
      EXPECT_EQ(line["text"], "ZRN101") << "the reply's data as sent" << line.dump();
      ++replies1;
    }
  }
  EXPECT_GE(requests1, 2);
  // The listening may end between the last request and its reply.
  EXPECT_LE(replies1, requests1);
  // At most one reply may be missing, the one to a request heard just before the deadline.
  EXPECT_GE(replies1, requests1 - 1);
  EXPECT_GE(requests6, 2) << "an unanswered request is still a request";
  EXPECT_EQ(lines.back()["kind"], "counters");
  // The counters line comes last. A byte_runs of 0 shows that every byte heard was part of a
  // frame.
  EXPECT_EQ(lines.back()["byte_runs"], 0);
}

// What the JSON lines carry for each kind: an error reply's code and a data reply's text, a run
// of bytes in upper-case hex, and at the end every counter the driver keeps under its own name.
TEST(MonitorOutputTest, JsonLinesCarryEachKindsFields) {
  const auto start = std::chrono::steady_clock::now();
  scan::MonitorOutput output(scan::OutputFormat::kJson, start);
  BYTE request[LINK_BUFFER_SIZE];
  // BuildRequestFrame also builds the replies: REPLY_ERROR with one byte of error code, and
  // CMD_READ_PARAM with data for the data reply.
  BuildRequestFrame(request, 5, CMD_READ_PARAM, 1, 0, nullptr, 0);
  BYTE errorReply[LINK_BUFFER_SIZE];
  const BYTE notReady = INSTRUMENT_NOT_READY;
  BuildRequestFrame(errorReply, 5, REPLY_ERROR, 1, 0, &notReady, 1);
  BYTE dataReply[LINK_BUFFER_SIZE];
  const BYTE name[] = {'Z', 'R', 'N'};
  BuildRequestFrame(dataReply, 6, CMD_READ_PARAM, 1, 0, name, 3);
  const BYTE junk[] = {0x00, 0xFF, 0x7e};
  serial::LineCounters counters;
  counters.framing = 1;
  counters.breaks = 2;
  counters.parity = 3;
  counters.overrun = 4;

  ::testing::internal::CaptureStdout();
  // The direction comes from the caller, not from the frame. Every frame is stamped at start, so
  // the first line's ms is 0.
  output.Frame("COM1", request, "request", start);
  output.Frame("COM1", errorReply, "reply", start);
  output.Frame("COM1", dataReply, "reply", start);
  output.Bytes("COM1", junk, 3);
  // End is given the frame count (3), the byte-run count (1) and the driver counters, and writes
  // them as the final line.
  output.End("COM1", 3, 1, counters);
  const std::vector<Json> lines =
      JsonLines(scan_test::KeptJson(::testing::internal::GetCapturedStdout(), scan_test::JsonKind::kLines));

  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], Json::parse(R"({"ms": 0, "port": "COM1", "kind": "frame", "direction": "request",
      "address": 5, "param": 1})"));
  EXPECT_EQ(lines[1]["error"], INSTRUMENT_NOT_READY);
  EXPECT_FALSE(lines[1].contains("text"));
  EXPECT_EQ(lines[2]["text"], "ZRN");
  EXPECT_FALSE(lines[2].contains("error"));
  EXPECT_EQ(lines[3]["kind"], "bytes");
  EXPECT_EQ(lines[3]["hex"], "00 FF 7E");
  Json end = lines[4];
  // End takes no time from the caller, so its ms follows the clock. It is dropped before the exact
  // comparison.
  end.erase("ms");
  EXPECT_EQ(end, Json::parse(R"({"port": "COM1", "kind": "counters", "frames": 3, "byte_runs": 1,
      "framing_errors": 1, "breaks": 2, "parity_errors": 3, "overruns": 4})"));
}

}  // namespace
