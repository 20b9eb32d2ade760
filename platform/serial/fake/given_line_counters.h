// Line counters that a test gives for a device path, served through the scan's counter seam
// (LineCounterSource) in place of the driver's: a pseudo-terminal has none. Safe to read from
// any number of port threads at once.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/serial/line_counter_source.h"

namespace serial {

class GivenLineCounters final : public LineCounterSource {
 public:
  // The readings of `device` (the path as the reader will name it, not resolved), in order: each
  // read takes the next, and the last one stays once they are used up. Replaces what was given
  // before for the device.
  void Give(const std::string& device, std::vector<LineCounters> readings);

  // The next reading given for `device`; all absent, as a pseudo-terminal answers, for a device
  // given none. `fd` is not used.
  LineCounters Read(int fd, const std::string& device) override;

 private:
  struct Readings {
    std::vector<LineCounters> values;
    std::size_t next = 0;
  };

  std::mutex mutex_;
  std::map<std::string, Readings> given_;
};

}  // namespace serial
