/*
 * Differences between two readings of the wrapping 32-bit line counters, taken field by field.
 */
#include "platform/ports/line_counters.h"

namespace serial {

namespace {

std::optional<std::uint32_t> Between(std::optional<std::uint32_t> before, std::optional<std::uint32_t> after) {
  // A field missing from either reading stays missing rather than becoming zero.
  if (!before || !after) return std::nullopt;
  // Unsigned subtraction wraps modulo 2^32, so before 4294967290 and after 5 give 11.
  return static_cast<std::uint32_t>(*after - *before);
}

}  // namespace

LineCounters CountsBetween(const LineCounters& before, const LineCounters& after) {
  return LineCounters{
      .framing = Between(before.framing, after.framing),
      .parity = Between(before.parity, after.parity),
      .overrun = Between(before.overrun, after.overrun),
      .breaks = Between(before.breaks, after.breaks),
      .bufferOverrun = Between(before.bufferOverrun, after.bufferOverrun),
      .received = Between(before.received, after.received),
      .sent = Between(before.sent, after.sent),
  };
}

}  // namespace serial
