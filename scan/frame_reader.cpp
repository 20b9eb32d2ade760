#include "scan/frame_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/serial/timed_io.h"
#include "protocol/frame_rules.h"

namespace scan {

namespace {

constexpr int kHeaderBytes = 4;  // start, address and the length field

// Timeouts that make ReadWithTimeouts wait up to `waitMs` for the first bytes and return as
// soon as any are there: each wait is one ppoll, and the deadlines stay ours.
COMMTIMEOUTS FirstBytesWithin(DWORD waitMs) { return {serial::MAXDWORD, serial::MAXDWORD, waitMs, 0, 0}; }

}  // namespace

FrameReader::FrameReader(int fd, BYTE* buffer, FrameTiming timing)
    : fd_(fd), buffer_(buffer), timing_(timing), began_(Clock::now()), latestByte_(began_) {}

// The header first, then the frame its length field declares, never more than the window's
// read asks for.
int FrameReader::BytesWanted() const {
  if (count_ < kHeaderBytes) return kHeaderBytes;
  return std::min(DeclaredReplyLength(buffer_), LINK_READ_SIZE);
}

FrameReader::Clock::time_point FrameReader::Deadline() const {
  const Clock::time_point total = began_ + timing_.total;
  if (count_ == 0) return total;
  return std::min(total, latestByte_ + timing_.interval);
}

FrameEnd FrameReader::Read() {
  for (;;) {
    const int wanted = BytesWanted();
    if (count_ >= wanted) {
      return DeclaredReplyLength(buffer_) > LINK_READ_SIZE ? FrameEnd::kFull : FrameEnd::kComplete;
    }
    const Clock::time_point deadline = Deadline();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return deadline == began_ + timing_.total ? FrameEnd::kTotal : FrameEnd::kInterval;
    const serial::ReadResult got =
        serial::ReadWithTimeouts(fd_, buffer_ + count_, static_cast<std::size_t>(wanted - count_),
                                 FirstBytesWithin(static_cast<DWORD>(left.count())));
    if (got.count > 0) {
      count_ += static_cast<int>(got.count);
      latestByte_ = Clock::now();
    }
    if (got.end == serial::ReadEnd::kHungUp) return FrameEnd::kHungUp;
    if (got.end == serial::ReadEnd::kFailed) {
      error_ = got.error;
      return FrameEnd::kFailed;
    }
  }
}

// The vacated bytes become zero, as the read found them: what follows is judged as if the
// dropped frame had never come.
void FrameReader::DropFront(int count) {
  const int kept = count_ - count;
  std::memmove(buffer_, buffer_ + count, static_cast<std::size_t>(kept));
  std::memset(buffer_ + kept, 0, static_cast<std::size_t>(count));
  count_ = kept;
}

}  // namespace scan
