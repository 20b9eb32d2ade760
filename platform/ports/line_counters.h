// The error and byte counters of a serial line, as far as the system keeps them: how a sick bus
// (swapped RS-485 wires, a wrong speed, noise) shows below the bytes. Plain data and plain C++,
// the same on every system; Linux reads them from the driver (platform/serial/line_counter_source.h),
// Windows tallies the error flags of ClearCommError (scan/win32/comm_error_tally.h).
#pragma once

#include <cstdint>
#include <optional>

namespace serial {

// Counts since a moment the system chose (the driver's start, the port's open): only the
// difference of two readings means anything (CountsBetween). A field is absent where the system
// or its driver does not keep that count, never zero in its place. The counters are 32 bits
// wide and wrap.
struct LineCounters {
  std::optional<std::uint32_t> framing{};        // characters received without a valid stop bit
  std::optional<std::uint32_t> parity{};         // characters received with a wrong parity bit
  std::optional<std::uint32_t> overrun{};        // characters lost: the receiver was not emptied in time
  std::optional<std::uint32_t> breaks{};         // breaks received (the line held at space)
  std::optional<std::uint32_t> bufferOverrun{};  // characters lost: the system's input buffer was full
  std::optional<std::uint32_t> received{};       // characters received
  std::optional<std::uint32_t> sent{};           // characters sent

  bool operator==(const LineCounters&) const = default;
};

// What was counted from `before` to `after`, field by field: after - before modulo 2^32, so a
// counter that wrapped in between still gives its count; absent where either reading is.
LineCounters CountsBetween(const LineCounters& before, const LineCounters& after);

}  // namespace serial
