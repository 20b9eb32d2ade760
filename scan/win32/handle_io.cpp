#include "scan/win32/handle_io.h"

#include "protocol/line_settings.h"
#include "scan/win32/system_error.h"

namespace scan {

namespace {

IoFault FaultOf(DWORD error) {
  return {MeansDeviceGone(error) ? LineFault::kLost : LineFault::kFailed, SystemErrorText(error)};
}

bool operator==(const COMMTIMEOUTS& a, const COMMTIMEOUTS& b) {
  return a.ReadIntervalTimeout == b.ReadIntervalTimeout &&
         a.ReadTotalTimeoutMultiplier == b.ReadTotalTimeoutMultiplier &&
         a.ReadTotalTimeoutConstant == b.ReadTotalTimeoutConstant &&
         a.WriteTotalTimeoutMultiplier == b.WriteTotalTimeoutMultiplier &&
         a.WriteTotalTimeoutConstant == b.WriteTotalTimeoutConstant;
}

}  // namespace

// Windows returns from a read with ReadIntervalTimeout = MAXDWORD, the multiplier MAXDWORD and
// a constant as soon as the first bytes are there; Wine waits out the constant instead. A read
// of one byte with a total timeout ends with that byte on both, and a read with
// ReadIntervalTimeout = MAXDWORD and no totals takes what the driver holds at once on both.
IoResult HandleIo::ReadArrived(BYTE* buffer, std::size_t count, std::chrono::milliseconds wait) {
  if (count == 0) return {};
  std::size_t first = 0;
  if (wait.count() > 0) {
    const IoResult got = ReadOnce(buffer, 1, 0, static_cast<DWORD>(wait.count()));
    if (got.count == 0 || got.fault.kind != LineFault::kNone || count == 1) return got;
    first = 1;
  }
  IoResult rest = ReadOnce(buffer + first, count - first, MAXDWORD, 0);
  rest.count += first;
  return rest;
}

IoResult HandleIo::ReadOnce(BYTE* buffer, std::size_t count, DWORD intervalMs, DWORD totalMs) {
  COMMTIMEOUTS timeouts{};
  FillLinkTimeouts(timeouts);
  timeouts.ReadIntervalTimeout = intervalMs;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = totalMs;
  if (!UseTimeouts(timeouts)) return {0, FaultOf(GetLastError())};
  DWORD read = 0;
  if (!ReadFile(port_, buffer, static_cast<DWORD>(count), &read, nullptr)) return {read, FaultOf(GetLastError())};
  tally_.AfterRead();
  return {read, {}};
}

// The write timeouts are the link's in every set of timeouts, so a write keeps the read's.
IoResult HandleIo::Write(const BYTE* data, std::size_t count) {
  if (!timeoutsSet_) {
    COMMTIMEOUTS timeouts{};
    FillLinkTimeouts(timeouts);
    if (!UseTimeouts(timeouts)) return {0, FaultOf(GetLastError())};
  }
  DWORD written = 0;
  if (!WriteFile(port_, data, static_cast<DWORD>(count), &written, nullptr)) return {written, FaultOf(GetLastError())};
  // A write that times out succeeds with fewer bytes written.
  if (written < count) return {written, {LineFault::kFailed, SystemErrorText(ERROR_TIMEOUT)}};
  return {written, {}};
}

bool HandleIo::UseTimeouts(const COMMTIMEOUTS& timeouts) {
  if (timeoutsSet_ && current_ == timeouts) return true;
  COMMTIMEOUTS wanted = timeouts;
  if (!SetCommTimeouts(port_, &wanted)) return false;
  current_ = timeouts;
  timeoutsSet_ = true;
  return true;
}

}  // namespace scan
