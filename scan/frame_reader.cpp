#include "scan/frame_reader.h"

#include <algorithm>
#include <cstring>

#include "protocol/frame_rules.h"
#include "protocol/line_settings.h"

namespace scan {

FrameTiming ReplyTiming(std::chrono::milliseconds firstByteWait) {
  return {firstByteWait, std::chrono::milliseconds(LINK_READ_INTERVAL_MS),
          std::chrono::milliseconds(LINK_READ_TOTAL_MS)};
}

FrameReader::FrameReader(PortIo& io, BYTE* buffer, FrameTiming timing, const std::atomic<bool>& stop)
    : io_(io),
      buffer_(buffer),
      timing_(timing),
      stop_(stop),
      began_(Clock::now()),
      firstByte_(began_),
      latestByte_(began_) {}

// The header first, then the frame its length field declares, never more than the window's
// read asks for.
int FrameReader::BytesWanted() const {
  if (count_ < FRAME_HEADER_BYTES) return FRAME_HEADER_BYTES;
  return std::min(DeclaredReplyLength(buffer_), LINK_READ_SIZE);
}

FrameReader::Clock::time_point FrameReader::Deadline() const {
  if (count_ == 0) return began_ + timing_.firstByte;
  return std::min(firstByte_ + timing_.longest, latestByte_ + timing_.interval);
}

FrameEnd FrameReader::EndOnTime() const {
  if (count_ == 0) return FrameEnd::kSilent;
  return latestByte_ + timing_.interval <= firstByte_ + timing_.longest ? FrameEnd::kInterval : FrameEnd::kLongest;
}

FrameEnd FrameReader::Read() {
  for (;;) {
    const int wanted = BytesWanted();
    if (count_ >= wanted) {
      return DeclaredReplyLength(buffer_) > LINK_READ_SIZE ? FrameEnd::kFull : FrameEnd::kComplete;
    }
    if (stop_.load()) return FrameEnd::kStopped;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(Deadline() - Clock::now());
    bool gotAny = false;
    if (!Take(wanted, std::clamp(left, std::chrono::milliseconds(0), kStopCheck), gotAny)) {
      return fault_.kind == LineFault::kLost ? FrameEnd::kHungUp : FrameEnd::kFailed;
    }
    // Time is up only when nothing more was there to take.
    if (left.count() <= 0 && !gotAny) return EndOnTime();
  }
}

bool FrameReader::Take(int wanted, std::chrono::milliseconds wait, bool& gotAny) {
  const IoResult got = io_.ReadArrived(buffer_ + count_, static_cast<std::size_t>(wanted - count_), wait);
  if (got.count > 0) {
    if (count_ == 0) firstByte_ = Clock::now();
    count_ += static_cast<int>(got.count);
    latestByte_ = Clock::now();
    gotAny = true;
  }
  fault_ = got.fault;
  return fault_.kind == LineFault::kNone;
}

// The vacated bytes become zero, as the read found them: what follows is judged as if the
// dropped frame had never come.
void FrameReader::DropFront(int count) {
  const int kept = count_ - count;
  std::memmove(buffer_, buffer_ + count, static_cast<std::size_t>(kept));
  std::memset(buffer_ + kept, 0, static_cast<std::size_t>(count));
  count_ = kept;
  if (kept > 0) firstByte_ = latestByte_;  // the next frame's bytes came with the latest read
}

void FrameReader::DropEcho(int count) {
  DropFront(count);
  began_ = Clock::now();
}

}  // namespace scan
