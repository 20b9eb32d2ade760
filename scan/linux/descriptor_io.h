// The bytes of a port opened as a terminal descriptor (serial::OpenTerminalExclusively): every
// wait is one ppoll of the serial layer's timed reads and writes.
#pragma once

#include "scan/port_io.h"

namespace scan {

class DescriptorIo final : public PortIo {
 public:
  // `fd` is an open, non-blocking terminal, set to the link's line; it is not owned.
  explicit DescriptorIo(int fd) : fd_(fd) {}

  IoResult ReadArrived(BYTE* buffer, std::size_t count, std::chrono::milliseconds wait) override;
  IoResult Write(const BYTE* data, std::size_t count) override;

 private:
  int fd_;
};

}  // namespace scan
