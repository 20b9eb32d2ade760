// Frames of the instrument protocol as an instrument sees them: requests to take apart from
// the byte stream of the line, replies to put together. Both directions share one layout:
// start byte 0, address, length field (low byte first) counting the bytes after it, command,
// param, element, data, and an 8-bit additive checksum as the last byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kReadParam = 0x10;  // the command that reads a parameter
inline constexpr std::uint8_t kReplyError = 0x40;
// Start, address, two length bytes, command, param, element.
inline constexpr std::size_t kHeaderSize = 7;
// The largest frame an instrument takes: the program's frame buffers hold 1024 bytes.
inline constexpr std::size_t kMaxFrameSize = 1024;

struct Request {
  std::uint8_t address = 0;
  std::uint8_t command = 0;
  std::uint8_t param = 0;
  std::uint8_t element = 0;
  Bytes data;
  Bytes frame;  // the whole frame as it came off the line
};

// Sum of the bytes modulo 256.
std::uint8_t Checksum(std::span<const std::uint8_t> bytes);

// A complete frame with a correct checksum.
Bytes EncodeFrame(std::uint8_t address, std::uint8_t command, std::uint8_t param, std::uint8_t element,
                  std::span<const std::uint8_t> data);

// Where a complete frame with a correct checksum (of any command) begins in `bytes` at or
// after `from`; nothing when none does.
std::optional<std::size_t> FindCompleteFrame(std::span<const std::uint8_t> bytes, std::size_t from = 0);

// Cuts request frames out of the bytes received from the line. Noise, torn frames and frames
// with a wrong checksum are skipped until a frame that checks out begins; a torn frame whose
// promised bytes never come gives way as soon as a complete frame stands behind it.
class RequestParser {
 public:
  void Feed(std::span<const std::uint8_t> bytes);
  // The next complete request, or nothing while the buffered bytes can still become one.
  std::optional<Request> Take();

 private:
  void SkipOneByte();
  // Drops bytes before the next start byte and headers whose length cannot be right.
  void SkipToPlausibleHeader();

  Bytes buffer_;
};

}  // namespace sim
