#include "scan/paced_io.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace scan {

namespace {

using Clock = std::chrono::steady_clock;

// The time `count` bytes take on the line, and a quarter of a byte more: a byte is taken once
// it is surely in, not at the moment it may be.
Clock::duration Pace(std::size_t count) {
  return std::chrono::duration_cast<Clock::duration>(PacedIo::ByteTime(static_cast<long long>(count)) +
                                                     PacedIo::ByteTime(1) / 4);
}

std::chrono::milliseconds Left(Clock::time_point end) {
  return std::max(std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()), std::chrono::milliseconds(0));
}

}  // namespace

bool PacedIo::Take(std::size_t goal, std::chrono::milliseconds wait, IoFault& fault) {
  const IoResult got = io_.ReadArrived(held_.data() + heldCount_, goal - heldCount_, wait);
  heldCount_ += got.count;
  fault = got.fault;
  return got.count > 0;
}

IoResult PacedIo::ReadArrived(BYTE* buffer, std::size_t count, std::chrono::milliseconds wait) {
  const Clock::time_point end = Clock::now() + wait;
  const std::size_t shortest = frameTaken_ < FRAME_OVERHEAD ? FRAME_OVERHEAD - frameTaken_ : 0;
  const std::size_t goal = std::min(std::max(count, shortest), held_.size());
  IoResult result;
  IoFault& fault = result.fault;
  if (heldCount_ < count) {
    // What is queued first: a reader that fell behind catches up, and never sleeps for bytes that are in.
    bool took = Take(goal, std::chrono::milliseconds(0), fault);
    // The rest is on its way while bytes flow, or once the first has come.
    if (heldCount_ < goal && fault.kind == LineFault::kNone && (took || flowing_)) {
      std::this_thread::sleep_until(std::min(Clock::now() + Pace(goal - heldCount_), end));
      took = Take(goal, std::chrono::milliseconds(0), fault) || took;
    }
    if (heldCount_ == 0 && fault.kind == LineFault::kNone) {
      took = Take(goal, Left(end), fault);
      if (took && heldCount_ < goal && fault.kind == LineFault::kNone) {
        std::this_thread::sleep_until(std::min(Clock::now() + Pace(goal - heldCount_), end));
        Take(goal, std::chrono::milliseconds(0), fault);
      }
    }
    flowing_ = took;
  }
  result.count = std::min(count, heldCount_);
  std::memcpy(buffer, held_.data(), result.count);
  std::memmove(held_.data(), held_.data() + result.count, heldCount_ - result.count);
  heldCount_ -= result.count;
  frameTaken_ += result.count;
  return result;
}

}  // namespace scan
