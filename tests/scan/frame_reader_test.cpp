// Reading one reply over a real pseudo-terminal: the first-byte wait bounds only silence, a
// reply that has begun ends by its length, its gap or its longest time, and a reader that
// wakes late takes what the driver holds before it judges a gap.
#include "scan/frame_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "protocol/frame_rules.h"
#include "protocol/instrument_link.h"
#include "scan/linux/descriptor_io.h"
#include "tests/support/late_wake.h"

namespace {

using scan::FrameEnd;
using std::chrono::milliseconds;

const std::atomic<bool> kNoStop{false};

// A raw, non-blocking slave as the scan opens a port; the test writes on the master.
class RawPty {
 public:
  RawPty() {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    ::fcntl(slave_, F_SETFL, ::fcntl(slave_, F_GETFL) | O_NONBLOCK);
  }
  ~RawPty() {
    ::close(master_);
    ::close(slave_);
  }
  RawPty(const RawPty&) = delete;
  RawPty& operator=(const RawPty&) = delete;

  int Slave() const { return slave_; }
  void Write(const std::vector<BYTE>& bytes) const {
    EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// A reply frame of `length` bytes to address 5 whose first `count` bytes are returned.
std::vector<BYTE> ReplyBytes(int length, std::size_t from, std::size_t count) {
  std::vector<BYTE> frame(static_cast<std::size_t>(length), 0x41);
  frame[0] = 0;
  frame[1] = 5;
  frame[2] = static_cast<BYTE>((length - 4) & 0xFF);
  frame[3] = static_cast<BYTE>((length - 4) >> 8);
  return {frame.begin() + static_cast<long>(from), frame.begin() + static_cast<long>(from + count)};
}

struct Piece {
  int atMs;  // after the read began
  std::size_t from, count;
};

struct TimingCase {
  const char* name;
  int firstByteMs;
  int length;  // the frame the length field declares
  std::vector<Piece> pieces;
  FrameEnd end;
  int count;
};

TEST(FrameReaderTest, ReadEndsAsTheReplyAndItsClocksSay) {
  const TimingCase cases[] = {
      {"silence ends at the first-byte wait", 40, 14, {}, FrameEnd::kSilent, 0},
      {"a reply begun within a short wait is read whole", 10, 14, {{0, 0, 4}, {30, 4, 10}}, FrameEnd::kComplete, 14},
      {"a gap of the line cuts a reply", 40, 14, {{0, 0, 7}, {120, 7, 7}}, FrameEnd::kInterval, 7},
      {"a reply that never ends stops at its longest",
       40,
       256,
       {{0, 0, 4},
        {30, 4, 2},
        {60, 6, 2},
        {90, 8, 2},
        {120, 10, 2},
        {150, 12, 2},
        {180, 14, 2},
        {210, 16, 2},
        {240, 18, 2},
        {270, 20, 2}},
       FrameEnd::kLongest,
       14},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RawPty pty;
    ASSERT_GE(pty.Slave(), 0);
    std::thread writer([&] {
      const auto began = std::chrono::steady_clock::now();
      for (const Piece& piece : c.pieces) {
        std::this_thread::sleep_until(began + milliseconds(piece.atMs));
        pty.Write(ReplyBytes(c.length, piece.from, piece.count));
      }
    });
    BYTE buffer[LINK_BUFFER_SIZE];
    ClearReplyFrame(buffer);
    scan::DescriptorIo io(pty.Slave());
    scan::FrameReader reader(io, buffer, scan::ReplyTiming(milliseconds(c.firstByteMs)), kNoStop);
    const FrameEnd end = reader.Read();
    writer.join();
    EXPECT_EQ(end, c.end);
    // The longest case's count depends on how late the machine runs; it ends within its time.
    if (c.end == FrameEnd::kLongest) {
      EXPECT_GE(reader.Count(), 10);
      EXPECT_LT(reader.Count(), 20);
    } else {
      EXPECT_EQ(reader.Count(), c.count);
    }
  }
}

TEST(FrameReaderTest, ReplyWaitingInTheBufferIsReadByAReaderThatWokeLate) {
  const RawPty pty;
  ASSERT_GE(pty.Slave(), 0);
  const test_support::LateWake lateWake;
  BYTE buffer[LINK_BUFFER_SIZE];
  ClearReplyFrame(buffer);
  FrameEnd end = FrameEnd::kFailed;
  int count = 0;
  std::thread reader([&] {
    scan::DescriptorIo io(pty.Slave());
    scan::FrameReader frames(io, buffer, scan::ReplyTiming(milliseconds(200)), kNoStop);
    end = frames.Read();
    count = frames.Count();
  });
  pty.Write(ReplyBytes(14, 0, 4));
  std::this_thread::sleep_for(milliseconds(10));  // the reader has the header and waits
  test_support::LateWake::Stall(reader.native_handle());
  std::this_thread::sleep_for(milliseconds(20));
  pty.Write(ReplyBytes(14, 4, 10));
  reader.join();
  EXPECT_EQ(end, FrameEnd::kComplete);
  EXPECT_EQ(count, 14);
}

}  // namespace
