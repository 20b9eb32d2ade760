/*
 * Forwards each read and write to the wrapped PortIo and adds the bytes actually moved to the
 * shared LineEvidence.
 */
#include "scan/counted_io.h"

namespace scan {

IoResult CountedIo::ReadArrived(BYTE* buffer, std::size_t count, std::chrono::milliseconds wait) {
  const IoResult got = io_.ReadArrived(buffer, count, wait);
  evidence_.bytesReceived += static_cast<long long>(got.count);
  // Only the got.count bytes that arrived are inspected, never the rest of the buffer.
  for (std::size_t i = 0; i < got.count; ++i) {
    evidence_.zeroBytes += buffer[i] == 0x00 ? 1 : 0;
    evidence_.ffBytes += buffer[i] == 0xFF ? 1 : 0;
  }
  return got;
}

IoResult CountedIo::Write(const BYTE* data, std::size_t count) {
  const IoResult sent = io_.Write(data, count);
  evidence_.bytesSent += static_cast<long long>(sent.count);
  return sent;
}

}  // namespace scan
