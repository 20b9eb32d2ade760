// Reading one reply frame, ended as soon as the frame is complete. The window's read waits
// 40 ms after the latest byte even when the reply is whole; here the length field says when it
// is, so an answer costs its own bytes and nothing more. The bytes that reach the buffer are
// the ones the window's read would have put there, from the first position on, so the same
// validation gives the same verdict.
//
// Two clocks bound a read: the wait for the first byte (the scan's --timeout: how long a silent
// address is waited for), and, once a reply has begun, the window's own rules for a reply (the
// 40 ms gap after the latest byte, and at the latest LINK_READ_TOTAL_MS after the first byte,
// which a reply of the sizes in use always fits). A short first-byte wait therefore never cuts
// a reply that has begun. Before a read ends on a clock it takes what the driver already holds:
// a gap is the line's, not the time a late-waking process slept. The bytes come through a
// PortIo, so the rules are the same on every system.
#pragma once

#include <atomic>
#include <chrono>

#include "platform/wintypes.h"
#include "scan/port_io.h"

namespace scan {

enum class FrameEnd {
  kComplete,  // the buffer holds as many bytes as the frame's length field declares
  kFull,      // LINK_READ_SIZE bytes arrived (a length field declaring more cannot be met)
  kSilent,    // no byte came within the first-byte wait
  kInterval,  // the interval passed after the latest byte without another
  kLongest,   // the reply took longer than a reply may after its first byte
  kStopped,   // the scan is stopping: the read was given up, whatever had arrived
  kHungUp,    // the device hung up: the far side closed, the adapter was unplugged
  kFailed,    // the system refused the read or the wait; Fault() says why
};

struct FrameTiming {
  std::chrono::milliseconds firstByte;  // after the read began; 0 takes only what is queued
  std::chrono::milliseconds interval;   // after the latest byte
  std::chrono::milliseconds longest;    // after the first byte
};

// The timing of a read for a reply: the first byte within `firstByteWait`, the rest as the
// window reads a reply.
FrameTiming ReplyTiming(std::chrono::milliseconds firstByteWait);

// One read into a caller's buffer of LINK_BUFFER_SIZE bytes. Read continues until a FrameEnd;
// DropFront takes a complete frame off the front (a frame meant for another exchange) so the
// read can go on for the rest of its time.
class FrameReader {
 public:
  using Clock = std::chrono::steady_clock;

  // How soon a read notices that `stop` was set, however long its clocks run.
  static constexpr std::chrono::milliseconds kStopCheck{100};

  // The read begins now, on `io`; `buffer` is prepared by the caller (ClearReplyFrame). Once
  // `stop` is set the read ends within kStopCheck.
  FrameReader(PortIo& io, BYTE* buffer, FrameTiming timing, const std::atomic<bool>& stop);

  FrameEnd Read();
  // Removes the first `count` bytes that arrived; the rest move to the front. With nothing
  // left the read waits for a first byte again, within what is left of its first-byte wait.
  void DropFront(int count);
  // Removes the first `count` bytes, the copy of the request that an echoing line returns, and
  // waits for the reply's first byte within the whole first-byte wait again, from now: the
  // echo takes none of the instrument's time to react.
  void DropEcho(int count);

  int Count() const { return count_; }
  // When the bytes now in the buffer began to come, and when the latest of them came; both are
  // the read's start while it holds none.
  Clock::time_point FirstByteAt() const { return firstByte_; }
  Clock::time_point LatestByteAt() const { return latestByte_; }
  // For kHungUp and kFailed: the port's fault.
  const IoFault& Fault() const { return fault_; }

 private:
  int BytesWanted() const;
  Clock::time_point Deadline() const;
  FrameEnd EndOnTime() const;
  // Takes up to `wanted` bytes, waiting at most `wait` for the first of them; false when the
  // read must end (hang-up or failure).
  bool Take(int wanted, std::chrono::milliseconds wait, bool& gotAny);

  PortIo& io_;
  BYTE* buffer_;
  FrameTiming timing_;
  const std::atomic<bool>& stop_;
  Clock::time_point began_;
  Clock::time_point firstByte_;
  Clock::time_point latestByte_;
  int count_ = 0;
  IoFault fault_;
};

}  // namespace scan
