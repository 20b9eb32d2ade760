// A port whose bytes arrive at set moments after the test starts it, handed over as a serial
// port hands them over: whatever has arrived, as soon as anything has, within the read's wait.
// It counts the reads that took bytes, which is what waking for every byte costs.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "scan/port_io.h"

namespace scan_test {

class TimedBytes final : public scan::PortIo {
 public:
  using Clock = std::chrono::steady_clock;
  // One byte of 8N1 at 9600 baud.
  static constexpr auto kByteTime = std::chrono::microseconds(1042);

  // `bytes` arrive from `at` after Start() on, one every kByteTime, the first at `at` + kByteTime
  // (a byte is in once its stop bit is). Returns when the last of them arrives.
  Clock::duration Add(Clock::duration at, const std::vector<BYTE>& bytes) {
    for (BYTE b : bytes) {
      at += kByteTime;
      arrivals_.push_back({at, b});
    }
    return at;
  }
  void Start() { start_ = Clock::now(); }
  Clock::time_point Started() const { return start_; }

  scan::IoResult ReadArrived(BYTE* buffer, std::size_t count, std::chrono::milliseconds wait) override {
    const Clock::time_point end = Clock::now() + wait;
    if (!Due() && next_ < arrivals_.size()) std::this_thread::sleep_until(std::min(end, start_ + arrivals_[next_].at));
    if (!Due()) std::this_thread::sleep_until(end);
    std::size_t taken = 0;
    for (; taken < count && Due(); ++taken) buffer[taken] = arrivals_[next_++].byte;
    if (taken > 0) ++readsWithBytes_;
    return {taken, {}};
  }
  scan::IoResult Write(const BYTE*, std::size_t count) override { return {count, {}}; }

  int ReadsWithBytes() const { return readsWithBytes_; }

 private:
  struct Arrival {
    Clock::duration at;
    BYTE byte;
  };
  bool Due() const { return next_ < arrivals_.size() && Clock::now() >= start_ + arrivals_[next_].at; }

  std::vector<Arrival> arrivals_;
  std::size_t next_ = 0;
  Clock::time_point start_ = Clock::now();
  int readsWithBytes_ = 0;
};

}  // namespace scan_test
