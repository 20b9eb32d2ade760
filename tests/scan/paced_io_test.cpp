// Reading a listened-to port at the line's pace: every byte as it came, a frame's bytes taken a
// few at a time instead of one by one, its end taken soon after its last byte, and no read
// waiting past its wait.
#include "scan/paced_io.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "protocol/frame_rules.h"
#include "protocol/instrument_link.h"
#include "scan/frame_reader.h"
#include "tests/scan/timed_bytes.h"
#include "tests/support/instrument_frames.h"

namespace {

using scan_test::TimedBytes;
using test_support::Bytes;
using test_support::Frame;
using test_support::ParamReply;
using Clock = std::chrono::steady_clock;

const std::atomic<bool> kNoStop{false};

// The monitor's reads: a frame reader after another, each told to the pacer as a frame's start.
struct Heard {
  Bytes frame;
  Clock::duration lateBy;  // after the frame's last byte arrived
};

std::vector<Heard> ReadFrames(TimedBytes& line, const std::vector<Clock::duration>& lastArrivals) {
  scan::PacedIo paced(line);
  std::vector<Heard> heard;
  for (const Clock::duration lastArrival : lastArrivals) {
    BYTE buffer[LINK_BUFFER_SIZE];
    ClearReplyFrame(buffer);
    paced.FrameBegins();
    scan::FrameReader reader(paced, buffer, scan::ReplyTiming(scan::FrameReader::kStopCheck), kNoStop);
    if (reader.Read() != scan::FrameEnd::kComplete) break;
    heard.push_back({Bytes(buffer, buffer + reader.Count()), Clock::now() - (line.Started() + lastArrival)});
  }
  return heard;
}

TEST(PacedIoTest, FramesArriveWholeInFewReadsSoonAfterTheirLastByte) {
  const struct Case {
    const char* name;
    std::vector<std::pair<int, Bytes>> frames;  // each begins this many ms after the one before has ended
  } cases[] = {
      {"a request and its reply back to back",
       {{0, Frame(1, 16, 0, 0, "")}, {0, ParamReply(1, 0, "ZRN101")}, {0, Frame(6, 16, 0, 0, "")}}},
      {"frames apart, one of them long",
       {{5, ParamReply(3, 2, "150303")}, {30, Frame(4, 16, 1, 0, "")}, {60, ParamReply(9, 1, std::string(150, 'x'))}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimedBytes line;
    std::vector<Clock::duration> lastArrivals;
    Clock::duration at{};
    std::size_t bytes = 0;
    for (const auto& [gapMs, frame] : c.frames) {
      at = line.Add(at + std::chrono::milliseconds(gapMs), frame);
      lastArrivals.push_back(at);
      bytes += frame.size();
    }
    line.Start();
    const std::vector<Heard> heard = ReadFrames(line, lastArrivals);
    ASSERT_EQ(heard.size(), c.frames.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
      EXPECT_EQ(heard[i].frame, c.frames[i].second) << "frame " << i;
      EXPECT_LT(heard[i].lateBy, std::chrono::milliseconds(100)) << "frame " << i << " taken long after its end";
    }
    // A read that returns at every byte takes as many as the bytes. A frame read at the pace
    // needs two for its start (the first byte, then the shortest frame) and two for its rest,
    // and one more for each 40 ms of its rest beyond the first (no read waits past the
    // reader's gap after the latest byte): about 38 bytes.
    EXPECT_LE(line.ReadsWithBytes(), static_cast<int>(4 * c.frames.size() + bytes / 38)) << bytes << " bytes";
  }
}

// A frame whose bytes stop coming: the pacer would sleep for the missing ones, but not past the
// read's wait, so the reader's clocks still end it.
TEST(PacedIoTest, NoReadWaitsPastItsWait) {
  TimedBytes line;
  const Bytes frame = ParamReply(2, 0, std::string(240, 'y'));
  line.Add({}, Bytes(frame.begin(), frame.begin() + 6));
  line.Start();
  scan::PacedIo paced(line);
  BYTE buffer[LINK_BUFFER_SIZE] = {};
  ASSERT_EQ(paced.ReadArrived(buffer, FRAME_HEADER_BYTES, std::chrono::milliseconds(100)).count,
            static_cast<std::size_t>(FRAME_HEADER_BYTES));
  const auto began = Clock::now();
  const scan::IoResult rest =
      paced.ReadArrived(buffer + FRAME_HEADER_BYTES, frame.size() - FRAME_HEADER_BYTES, std::chrono::milliseconds(20));
  EXPECT_EQ(rest.count, 2u) << "the bytes that came";
  EXPECT_LT(Clock::now() - began, std::chrono::milliseconds(200)) << "the missing 242 bytes take 250 ms";
}

}  // namespace
