// Tallying the asks of --quality for one instrument: how each ended and, for sound replies,
// when their first and last bytes came.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "scan/scan_report.h"

namespace scan {

// The median and 95th percentile of `values` by nearest rank; nothing for no values.
std::optional<TimeSpread> SpreadOf(std::vector<long long> values);

class QualityTally {
 public:
  // One ask that ended with `result` (a link result code: a sound reply, LINK_BAD_FRAME or
  // LINK_NO_REPLY), its reply's first and last byte at `firstByte` and `lastByte` after the
  // request. `bytesCame` tells silence from bytes that made no reply (a lone zero byte reads as
  // no reply too); the times count only for a sound reply.
  void Add(int result, bool bytesCame, std::chrono::microseconds firstByte, std::chrono::microseconds lastByte);
  LinkQuality Result() const;

 private:
  LinkQuality quality_;
  std::vector<long long> firstByteMs_;
  std::vector<long long> replyEndMs_;
};

}  // namespace scan
