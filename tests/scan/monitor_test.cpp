// What --monitor makes of the frames a line carries: requests paired with their replies, a
// frame with data or an error a reply, an unpaired frame without either a request when it is
// byte for byte a read request and unknown otherwise, and other bytes as hex.
#include "scan/monitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/scan/timed_bytes.h"
#include "tests/support/instrument_frames.h"

namespace {

using scan_test::TimedBytes;
using test_support::Bytes;
using test_support::ErrorReply;
using test_support::Frame;
using test_support::ParamReply;

// Lines of the JSON output as "direction address" for frames, "bytes HEX" for other bytes.
std::vector<std::string> Heard(const std::string& text) {
  std::vector<std::string> heard;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json json = nlohmann::json::parse(line);
    if (json["kind"] == "frame") {
      heard.push_back(json["direction"].get<std::string>() + " " + std::to_string(json["address"].get<int>()));
    } else if (json["kind"] == "bytes") {
      heard.push_back("bytes " + json["hex"].get<std::string>());
    }
  }
  return heard;
}

TEST(MonitorTest, FramesAreToldApartByTheirShapeAndByTheFrameAfterThem) {
  const Bytes readRequest = Frame(1, test_support::kReadParam, 0, 0, "");
  const Bytes otherCommand = Frame(1, 0x20, 0, 0, "");  // no data, no error, and no read request
  const struct Case {
    const char* name;
    std::vector<std::pair<int, Bytes>> frames;  // each begins this many ms after the one before has ended
    std::vector<std::string> heard;
  } cases[] = {
      {"a read request and its reply", {{0, readRequest}, {3, ParamReply(1, 0, "ZRN101")}}, {"request 1", "reply 1"}},
      {"a read request nobody answers", {{0, readRequest}}, {"request 1"}},
      {"a read request and a reply without data", {{0, readRequest}, {3, readRequest}}, {"request 1", "reply 1"}},
      {"a reply for another address ends the wait",
       {{0, readRequest}, {3, ParamReply(2, 0, "PVT205")}},
       {"request 1", "reply 2"}},
      {"an error reply", {{0, ErrorReply(7, 0, 2)}}, {"reply 7"}},
      {"a frame of another command nothing pairs", {{0, otherCommand}}, {"unknown 1"}},
      {"a frame of another command and its reply", {{0, otherCommand}, {3, otherCommand}}, {"request 1", "reply 1"}},
      {"a frame of another command heard twice, later than a reply's time",
       {{0, otherCommand}, {250, otherCommand}},
       {"unknown 1", "unknown 1"}},
      {"bytes that form no frame", {{0, Bytes{0x55, 0xAA}}}, {"bytes 55 AA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimedBytes line;
    std::chrono::steady_clock::duration at{};
    for (const auto& [gapMs, frame] : c.frames) at = line.Add(at + std::chrono::milliseconds(gapMs), frame);
    const std::atomic<bool> stop{false};
    const auto start = std::chrono::steady_clock::now();
    scan::MonitorOutput output(scan::OutputFormat::kJson, start);
    ::testing::internal::CaptureStdout();
    line.Start();
    scan::MonitorOpenPort(line, "COM1", stop, start + at + std::chrono::milliseconds(300), output, nullptr);
    EXPECT_EQ(Heard(::testing::internal::GetCapturedStdout()), c.heard);
  }
}

}  // namespace
