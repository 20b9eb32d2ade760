// The bytes of one open port as the scan reads and writes them. The frame reader and the port
// line make every read and write through this interface, so their rules exist once whatever
// stands behind it: a terminal descriptor (scan/linux/descriptor_io.h) or a Windows handle
// (scan/win32/handle_io.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/wintypes.h"

namespace scan {

// Why the port cannot be used any more.
enum class LineFault {
  kNone,
  kLost,    // the device vanished: it hung up, or the adapter was unplugged
  kFailed,  // the system refused a call for another reason
};

struct IoFault {
  LineFault kind = LineFault::kNone;
  std::string reason;  // the system's own words for the error (UTF-8), for kLost and kFailed
};

// What one read or write did.
struct IoResult {
  std::size_t count = 0;  // bytes stored or sent
  IoFault fault;          // what arrived or went out before a fault still counts
};

class PortIo {
 public:
  virtual ~PortIo() = default;

  // Waits up to `wait` for bytes and returns as soon as any have arrived, at most `count` of
  // them, stored from buffer[0] on; nothing past them is written. A wait of 0 takes what the
  // driver already holds. No bytes and no fault: nothing came within the wait.
  virtual IoResult ReadArrived(BYTE* buffer, std::size_t count, std::chrono::milliseconds wait) = 0;

  // Sends `count` bytes within the link's write timeouts (FillLinkTimeouts). Without a fault
  // all of them were handed to the driver; bytes that could not go out in time are a fault
  // (kFailed, in the system's words for a timeout).
  virtual IoResult Write(const BYTE* data, std::size_t count) = 0;
};

}  // namespace scan
