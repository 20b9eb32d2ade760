// Reading one reply frame with the window's timing, ended as soon as the frame is complete.
// The window's read waits 40 ms after the latest byte even when the reply is whole; here the
// length field says when it is, so an answer costs its own bytes and nothing more. The bytes
// that reach the buffer are the ones the window's read would have put there, from the first
// position on, so the same validation gives the same verdict.
#pragma once

#include <chrono>

#include "platform/wintypes.h"

namespace scan {

enum class FrameEnd {
  kComplete,  // the buffer holds as many bytes as the frame's length field declares
  kFull,      // LINK_READ_SIZE bytes arrived (a length field declaring more cannot be met)
  kInterval,  // the interval passed after the latest byte without another
  kTotal,     // the read's total time passed (a silent line ends here)
  kHungUp,    // the device hung up: the far side closed, the adapter was unplugged
  kFailed,    // the system refused the read or the wait; `error` says why
};

struct FrameTiming {
  std::chrono::milliseconds total;     // after the read began
  std::chrono::milliseconds interval;  // after the latest byte
};

// One read into a caller's buffer of LINK_BUFFER_SIZE bytes. Read continues until a FrameEnd;
// DropFront takes a complete frame off the front (a frame meant for another exchange) so the
// read can go on for the rest of its time.
class FrameReader {
 public:
  using Clock = std::chrono::steady_clock;

  // The read begins now; `buffer` is prepared by the caller (ClearReplyFrame).
  FrameReader(int fd, BYTE* buffer, FrameTiming timing);

  FrameEnd Read();
  // Removes the first `count` bytes that arrived; the rest move to the front.
  void DropFront(int count);

  int Count() const { return count_; }
  int Error() const { return error_; }

 private:
  int BytesWanted() const;
  Clock::time_point Deadline() const;

  int fd_;
  BYTE* buffer_;
  FrameTiming timing_;
  Clock::time_point began_;
  Clock::time_point latestByte_;
  int count_ = 0;
  int error_ = 0;
};

}  // namespace scan
