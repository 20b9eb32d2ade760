#include "platform/serial/frame_trace.h"

#include <cstdlib>
#include <string_view>

namespace serial {

bool TraceRequested() {
  const char* value = std::getenv("INSTRUMENT_SEARCH_TRACE");
  return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

std::string FormatFrameTrace(int comNumber, Direction direction, const BYTE* bytes, std::size_t count,
                             std::size_t wanted, std::chrono::milliseconds sinceOpen) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line = "COM" + std::to_string(comNumber) + (direction == Direction::kSent ? " ->" : " <-");
  if (count == 0) line += " (nothing)";
  for (std::size_t i = 0; i < count; ++i) {
    line += ' ';
    line += kHex[bytes[i] >> 4];
    line += kHex[bytes[i] & 0x0F];
  }
  if (direction == Direction::kSent && count < wanted) {
    line += "  (" + std::to_string(count) + " of " + std::to_string(wanted) + " bytes sent)";
  }
  line += "  (" + std::to_string(sinceOpen.count()) + " ms)";
  return line;
}

}  // namespace serial
