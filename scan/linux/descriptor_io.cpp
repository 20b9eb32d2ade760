#include "scan/linux/descriptor_io.h"

#include <poll.h>

#include <cerrno>
#include <cstring>

#include "platform/serial/timed_io.h"
#include "protocol/line_settings.h"

namespace scan {

namespace {

// Timeouts that make ReadWithTimeouts wait up to `waitMs` for the first bytes and return as
// soon as any are there: each wait is one ppoll, and the deadlines stay the caller's. A wait
// of 0 takes what is queued without waiting.
COMMTIMEOUTS FirstBytesWithin(DWORD waitMs) {
  if (waitMs == 0) return {serial::MAXDWORD, 0, 0, 0, 0};
  return {serial::MAXDWORD, serial::MAXDWORD, waitMs, 0, 0};
}

// EIO is what a terminal whose far side has gone answers; ENXIO and ENODEV what a removed
// USB adapter's node may answer.
IoFault FaultOf(int error) {
  const bool gone = error == EIO || error == ENXIO || error == ENODEV;
  return {gone ? LineFault::kLost : LineFault::kFailed, std::strerror(error)};
}

// Whether the device has hung up, asked without waiting.
bool HasHungUp(int fd) {
  pollfd watched{fd, POLLOUT, 0};
  return ::poll(&watched, 1, 0) == 1 && (watched.revents & (POLLHUP | POLLERR)) != 0;
}

}  // namespace

IoResult DescriptorIo::ReadArrived(BYTE* buffer, std::size_t count, std::chrono::milliseconds wait) {
  const serial::ReadResult got =
      serial::ReadWithTimeouts(fd_, buffer, count, FirstBytesWithin(static_cast<DWORD>(wait.count())));
  IoResult result{got.count, {}};
  if (got.end == serial::ReadEnd::kHungUp) result.fault = FaultOf(EIO);
  if (got.end == serial::ReadEnd::kFailed) result.fault = FaultOf(got.error);
  return result;
}

IoResult DescriptorIo::Write(const BYTE* data, std::size_t count) {
  COMMTIMEOUTS timeouts{};
  FillLinkTimeouts(timeouts);
  IoResult result{serial::WriteWithTimeouts(fd_, data, count, timeouts), {}};
  if (result.count != count) result.fault = FaultOf(HasHungUp(fd_) ? EIO : ETIMEDOUT);
  return result;
}

}  // namespace scan
