/*
 * Formats trace lines as port and arrow, bytes in hex or a note of none, then milliseconds since
 * open.
 */
#include "platform/serial/frame_trace.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace serial {

namespace {

// Each byte becomes a space and two uppercase hex digits, so {0x0A, 0xFF} gives " 0A FF"; the
// leading space separates the bytes from the arrow.
std::string Hex(const BYTE* bytes, std::size_t count) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += ' ';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text;
}

std::string Elapsed(std::chrono::milliseconds sinceOpen) { return "  (" + std::to_string(sinceOpen.count()) + " ms)"; }

}  // namespace

bool TraceRequested() {
  const char* value = std::getenv("INSTRUMENT_SEARCH_TRACE");
  // Empty and "0" count as off; any other value, "false" included, turns tracing on.
  return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

std::string FormatWriteTrace(int comNumber, const BYTE* bytes, std::size_t sent, std::size_t wanted,
                             std::chrono::milliseconds sinceOpen) {
  std::string line = "COM" + std::to_string(comNumber) + " ->";
  line += sent == 0 ? " (nothing)" : Hex(bytes, sent);
  // A short write is noted: 3 sent of 8 wanted appends "  (3 of 8 bytes sent)".
  if (sent < wanted) line += "  (" + std::to_string(sent) + " of " + std::to_string(wanted) + " bytes sent)";
  return line + Elapsed(sinceOpen);
}

std::string FormatReadTrace(int comNumber, const BYTE* bytes, const ReadResult& result,
                            std::chrono::milliseconds sinceOpen) {
  std::string line = "COM" + std::to_string(comNumber) + " <-";
  // An empty read still names how it ended, so silence and a hang-up read apart.
  if (result.count == 0) {
    line += " (nothing: " + DescribeReadEnd(result) + ")";
  } else {
    line += Hex(bytes, result.count) + "  (" + DescribeReadEnd(result) + ")";
  }
  return line + Elapsed(sinceOpen);
}

std::string DescribeReadEnd(const ReadResult& result) {
  switch (result.end) {
    case ReadEnd::kCount:
      return "count reached";
    case ReadEnd::kInterval:
      return "interval timeout";
    case ReadEnd::kTotal:
      return "total timeout";
    case ReadEnd::kAtOnce:
      return "at once";
    case ReadEnd::kFirstBytes:
      return "first bytes";
    case ReadEnd::kHungUp:
      return "hang-up";
    case ReadEnd::kFailed:
      // kFailed, and any value outside these cases, falls through to the system's message for
      // result.error.
      break;
  }
  return "failed: " + std::string(std::strerror(result.error));
}

}  // namespace serial
