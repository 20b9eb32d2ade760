// What stands behind the serial calls of winserial.h: a backend that maps COM numbers to
// devices and opens them, and the open port it returns. The POSIX backend serves the program;
// tests and the fuzzer install an in-memory device instead. The calls above know no backend.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/serial/read_result.h"
#include "platform/serial/winserial.h"

namespace serial {

// One open serial device. Destroying it closes the device.
class Port {
 public:
  virtual ~Port() = default;
  // Each returns false when the device refused the settings; callers may ignore that.
  virtual bool ApplySettings(const DCB& settings) = 0;
  virtual bool ApplyTimeouts(const COMMTIMEOUTS& timeouts) = 0;
  virtual bool SetQueueSizes(DWORD inQueue, DWORD outQueue) = 0;
  virtual bool SetEventMask(DWORD eventMask) = 0;
  // Blocks within the write timeouts; returns the number of bytes sent.
  virtual std::size_t Write(const BYTE* data, std::size_t count) = 0;
  // Blocks as the read timeouts say; stores only the bytes that arrived, from buffer[0] on,
  // and returns their count (0 on silence or hang-up) and how the read ended.
  virtual ReadResult Read(BYTE* buffer, std::size_t count) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Rebuilds the COM number -> device map.
  virtual void Rescan() = 0;
  // Opens COM`comNumber` exclusively; null when it is unmapped, absent, busy or refused.
  virtual std::unique_ptr<Port> Open(int comNumber) = 0;
};

// Makes `backend` serve every serial call until another is installed; null restores the
// POSIX backend. The caller keeps ownership and must outlive its use.
void InstallBackend(Backend* backend);
Backend& CurrentBackend();

// The POSIX backend (termios, the COM port map from the environment or sysfs).
Backend& PosixBackend();

}  // namespace serial
