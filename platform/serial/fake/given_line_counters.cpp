/*
 * Give stores a device's readings with a fresh cursor; Read walks them under the same mutex,
 * repeating the last.
 */
#include "platform/serial/fake/given_line_counters.h"

#include <utility>

namespace serial {

void GivenLineCounters::Give(const std::string& device, std::vector<LineCounters> readings) {
  const std::lock_guard lock(mutex_);
  given_[device] = Readings{std::move(readings)};
}

LineCounters GivenLineCounters::Read(int, const std::string& device) {
  const std::lock_guard lock(mutex_);
  const auto found = given_.find(device);
  if (found == given_.end() || found->second.values.empty()) return LineCounters{};
  Readings& readings = found->second;
  const LineCounters& reading = readings.values[readings.next];
  // The cursor stops at the last index: given A and B, reads return A, B, B, B.
  if (readings.next + 1 < readings.values.size()) ++readings.next;
  return reading;
}

}  // namespace serial
