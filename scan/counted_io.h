// A port's bytes counted on their way: what was sent and received, and how many of the
// received bytes were 0x00 or 0xFF (LineEvidence).
#pragma once

#include "scan/line_evidence.h"
#include "scan/port_io.h"

namespace scan {

class CountedIo final : public PortIo {
 public:
  CountedIo(PortIo& io, LineEvidence& evidence) : io_(io), evidence_(evidence) {}

  IoResult ReadArrived(BYTE* buffer, std::size_t count, std::chrono::milliseconds wait) override;
  IoResult Write(const BYTE* data, std::size_t count) override;

 private:
  PortIo& io_;
  LineEvidence& evidence_;
};

}  // namespace scan
