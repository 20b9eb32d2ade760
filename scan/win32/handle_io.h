// The bytes of a port opened as a Windows handle (CreateFileA on "\\.\COMn", synchronous):
// ReadFile and WriteFile under the timeouts each call needs, set with SetCommTimeouts only when
// they change.
#pragma once

#include <windows.h>

#include "scan/port_io.h"
#include "scan/win32/comm_error_tally.h"

namespace scan {

class HandleIo final : public PortIo {
 public:
  // `port` is open for reading and writing and set to the link's line; it is not owned. Its
  // line errors are tallied after every read (LineErrors).
  explicit HandleIo(HANDLE port) : port_(port), tally_(port) {}

  IoResult ReadArrived(BYTE* buffer, std::size_t count, std::chrono::milliseconds wait) override;
  IoResult Write(const BYTE* data, std::size_t count) override;

  const serial::LineCounters& LineErrors() const { return tally_.Counters(); }

 private:
  // One ReadFile of up to `count` bytes under the read timeouts given, the link's write
  // timeouts beside them.
  IoResult ReadOnce(BYTE* buffer, std::size_t count, DWORD intervalMs, DWORD totalMs);
  bool UseTimeouts(const COMMTIMEOUTS& timeouts);

  HANDLE port_;
  CommErrorTally tally_;
  COMMTIMEOUTS current_{};
  bool timeoutsSet_ = false;
};

}  // namespace scan
