/*
 * Counts each --quality ask as silent, a bad frame or answered. For answered asks it keeps the
 * first-byte and last-byte times in whole milliseconds, which Result turns into median and
 * 95th-percentile spreads.
 */
#include "scan/link_quality.h"

#include <algorithm>

#include "protocol/instrument_link.h"

namespace scan {

namespace {

// The value at rank ceil(n * percent / 100), counted from 1, of `sorted`.
long long NearestRank(const std::vector<long long>& sorted, int percent) {
  // The rank is rounded up. With 10 values at percent 95, (950 + 99) / 100 = 10, which picks the
  // tenth value. The max keeps a rank of 0 from indexing before the first element.
  const std::size_t rank = (sorted.size() * static_cast<std::size_t>(percent) + 99) / 100;
  return sorted[std::max<std::size_t>(rank, 1) - 1];
}

// Whole milliseconds, rounded to the nearest.
long long Milliseconds(std::chrono::microseconds time) { return (time.count() + 500) / 1000; }

}  // namespace

std::optional<TimeSpread> SpreadOf(std::vector<long long> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  return TimeSpread{NearestRank(values, 50), NearestRank(values, 95)};
}

void QualityTally::Add(int result, bool bytesCame, std::chrono::microseconds firstByte,
                       std::chrono::microseconds lastByte) {
  ++quality_.asked;
  // No reply with no bytes at all is silence. No reply after some bytes counts with the bad
  // frames.
  if (result == LINK_NO_REPLY && !bytesCame) {
    ++quality_.silent;
  } else if (result == LINK_NO_REPLY || result == LINK_BAD_FRAME) {
    ++quality_.badFrames;
  } else {
    ++quality_.answered;
    firstByteMs_.push_back(Milliseconds(firstByte));
    replyEndMs_.push_back(Milliseconds(lastByte));
  }
}

LinkQuality QualityTally::Result() const {
  LinkQuality quality = quality_;
  quality.firstByteMs = SpreadOf(firstByteMs_);
  quality.replyEndMs = SpreadOf(replyEndMs_);
  return quality;
}

}  // namespace scan
