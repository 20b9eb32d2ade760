#include "platform/serial/timed_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>

namespace serial {

namespace {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;
constexpr Deadline kNoLimit = Deadline::max();

enum class Wait { kReady, kTimedOut, kHungUp, kFailed };

struct WaitResult {
  Wait state;
  int error = 0;  // errno, for kFailed
};

struct ReadPlan {
  std::optional<std::chrono::milliseconds> total;
  std::optional<std::chrono::milliseconds> interval;
  bool returnAtOnce = false;        // take what is queued, never wait
  bool returnOnFirstBytes = false;  // wait for the first bytes only
};

// Zero means no limit; so does anything beyond a year, which also keeps the deadline
// arithmetic far from overflow (a multiplier of MAXDWORD times a large count).
std::optional<std::chrono::milliseconds> TotalOf(DWORD multiplier, DWORD constant, std::size_t count) {
  constexpr std::uint64_t kYearMs = 365ull * 24 * 3600 * 1000;
  const std::uint64_t perByte = std::uint64_t{multiplier} * std::min<std::uint64_t>(count, MAXDWORD);
  const std::uint64_t total = perByte + constant;
  if (total == 0 || total > kYearMs) return std::nullopt;
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(total));
}

ReadPlan PlanOf(const COMMTIMEOUTS& t, std::size_t count) {
  ReadPlan plan;
  if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0) {
    plan.returnAtOnce = true;
    return plan;
  }
  if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
      t.ReadTotalTimeoutConstant != 0 && t.ReadTotalTimeoutConstant != MAXDWORD) {
    plan.returnOnFirstBytes = true;
    plan.total = std::chrono::milliseconds(t.ReadTotalTimeoutConstant);
    return plan;
  }
  plan.total = TotalOf(t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant, count);
  if (t.ReadIntervalTimeout != 0) plan.interval = std::chrono::milliseconds(t.ReadIntervalTimeout);
  return plan;
}

Deadline DeadlineAfter(const std::optional<std::chrono::milliseconds>& limit) {
  return limit ? Clock::now() + *limit : kNoLimit;
}

// One ppoll per wait; a signal restarts it with the time that is left. A deadline that has
// passed still gets one look without waiting: a process that wakes late (stopped and
// continued, a loaded machine) must find the bytes the driver took in meanwhile, since the
// line's gap is what the deadline measures, not the reader's.
WaitResult WaitFor(int fd, short events, Deadline end) {
  for (;;) {
    timespec left{};
    timespec* timeout = nullptr;
    bool lastLook = false;
    if (end != kNoLimit) {
      const auto remaining = std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now());
      lastLook = remaining.count() <= 0;
      if (!lastLook) {
        left.tv_sec = static_cast<time_t>(remaining.count() / 1'000'000'000);
        left.tv_nsec = static_cast<long>(remaining.count() % 1'000'000'000);
      }
      timeout = &left;
    }
    pollfd watched{fd, events, 0};
    const int ready = ::ppoll(&watched, 1, timeout, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return {Wait::kFailed, errno};
    if (ready == 0 && lastLook) return {Wait::kTimedOut};
    if (ready == 0) continue;  // woken early: the deadline is looked at again
    if (watched.revents & events) return {Wait::kReady};
    if (watched.revents & POLLNVAL) return {Wait::kFailed, EBADF};
    return {Wait::kHungUp};  // POLLHUP or POLLERR without data to take
  }
}

// How a read that found nothing more to take ends after waiting for `end`; nullopt when
// bytes came and the read goes on.
std::optional<ReadResult> EndOfWait(int fd, std::size_t got, Deadline totalEnd, Deadline intervalEnd) {
  const WaitResult waited = WaitFor(fd, POLLIN, std::min(totalEnd, intervalEnd));
  switch (waited.state) {
    case Wait::kReady:
      return std::nullopt;
    case Wait::kTimedOut:
      return ReadResult{got, intervalEnd < totalEnd ? ReadEnd::kInterval : ReadEnd::kTotal};
    case Wait::kHungUp:
      return ReadResult{got, ReadEnd::kHungUp};
    case Wait::kFailed:
      break;
  }
  return ReadResult{got, ReadEnd::kFailed, waited.error};
}

}  // namespace

ReadResult ReadWithTimeouts(int fd, BYTE* buffer, std::size_t count, const COMMTIMEOUTS& timeouts) {
  const ReadPlan plan = PlanOf(timeouts, count);
  const Deadline totalEnd = DeadlineAfter(plan.total);
  Deadline intervalEnd = kNoLimit;
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, buffer + got, count - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      intervalEnd = DeadlineAfter(plan.interval);
      continue;
    }
    if (n == 0) return {got, ReadEnd::kHungUp};  // with VMIN=1 a return of 0 means the far side hung up
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return {got, ReadEnd::kFailed, errno};
    if (plan.returnAtOnce) return {got, ReadEnd::kAtOnce};
    if (plan.returnOnFirstBytes && got > 0) return {got, ReadEnd::kFirstBytes};
    if (const auto ended = EndOfWait(fd, got, totalEnd, intervalEnd)) return *ended;
  }
  return {got, ReadEnd::kCount};
}

std::size_t WriteWithTimeouts(int fd, const BYTE* data, std::size_t count, const COMMTIMEOUTS& timeouts) {
  const Deadline end =
      DeadlineAfter(TotalOf(timeouts.WriteTotalTimeoutMultiplier, timeouts.WriteTotalTimeoutConstant, count));
  std::size_t sent = 0;
  while (sent < count) {
    const ssize_t n = ::write(fd, data + sent, count - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) break;  // EIO: the device is gone
    if (WaitFor(fd, POLLOUT, end).state != Wait::kReady) break;
  }
  return sent;
}

}  // namespace serial
