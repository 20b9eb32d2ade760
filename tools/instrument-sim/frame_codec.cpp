/*
 * Cuts request frames out of the bytes read from the line and builds reply frames in the same
 * layout. Feed appends bytes to buffer_ and trims it; Take then works on buffer_ from the front.
 * It drops bytes until a zero start byte with a plausible length, then does one of four things. It
 * waits for more bytes, jumps to a complete frame found further on, drops one byte when the
 * checksum fails, or returns the request and erases its bytes. FindCompleteFrame does the same
 * checks at every offset of any span.
 */
#include "tools/instrument-sim/frame_codec.h"

#include <algorithm>
#include <numeric>

namespace sim {

namespace {

// The length field counts command, param, element, data and checksum.
constexpr std::size_t kMinLengthField = 4;

// Noise never builds up beyond this; older bytes go first.
constexpr std::size_t kMaxBuffered = 4 * kMaxFrameSize;

// Total size of the frame at `start` as its length field declares it (buffer holds 4 bytes there).
std::size_t DeclaredFrameSize(std::span<const std::uint8_t> buffer, std::size_t start = 0) {
  // The length field is low byte first and counts the bytes after it, so 4 is added back. For
  // example, bytes 0x05 0x00 give 5 + 4 = 9 bytes in all.
  return static_cast<std::size_t>(buffer[start + 2] | (buffer[start + 3] << 8)) + 4;
}

// The smallest frame is a header and checksum with no data (8 bytes). Anything above the
// instrument's 1024-byte buffer is taken for noise.
bool IsPlausibleSize(std::size_t size) { return size >= kHeaderSize + 1 && size <= kMaxFrameSize; }

}  // namespace

std::uint8_t Checksum(std::span<const std::uint8_t> bytes) {
  // Sums in unsigned and keeps the low 8 bits; for example, 200 + 100 = 300 gives 44.
  return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

Bytes EncodeFrame(std::uint8_t address, std::uint8_t command, std::uint8_t param, std::uint8_t element,
                  std::span<const std::uint8_t> data) {
  // For example, 3 data bytes give a length field of 7 and an 11-byte frame.
  const std::size_t lengthField = data.size() + kMinLengthField;
  // Sized once for header, data and checksum.
  Bytes frame(kHeaderSize + data.size() + 1);
  frame[0] = 0;
  frame[1] = address;
  frame[2] = static_cast<std::uint8_t>(lengthField & 0xFF);
  frame[3] = static_cast<std::uint8_t>(lengthField >> 8);
  frame[4] = command;
  frame[5] = param;
  frame[6] = element;
  std::copy(data.begin(), data.end(), frame.begin() + kHeaderSize);
  // The checksum covers every byte before it, the zero start byte included.
  frame.back() = Checksum(std::span(frame).first(frame.size() - 1));
  return frame;
}

void RequestParser::Feed(std::span<const std::uint8_t> bytes) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  // Only the newest kMaxBuffered (4096) bytes are kept.
  if (buffer_.size() > kMaxBuffered) {
    buffer_.erase(buffer_.begin(), buffer_.end() - static_cast<std::ptrdiff_t>(kMaxBuffered));
  }
}

void RequestParser::SkipOneByte() {
  if (!buffer_.empty()) buffer_.erase(buffer_.begin());
}

void RequestParser::SkipToPlausibleHeader() {
  for (;;) {
    const auto start = std::find(buffer_.begin(), buffer_.end(), std::uint8_t{0});
    buffer_.erase(buffer_.begin(), start);
    if (buffer_.size() < 4) return;
    if (IsPlausibleSize(DeclaredFrameSize(buffer_))) return;
    // A zero whose declared size is implausible is dropped, and the next pass resumes at the
    // following zero.
    SkipOneByte();
  }
}

std::optional<std::size_t> FindCompleteFrame(std::span<const std::uint8_t> bytes, std::size_t from) {
  // Each candidate start needs its two length bytes in the span.
  for (std::size_t start = from; start + 4 <= bytes.size(); ++start) {
    if (bytes[start] != 0) continue;
    const std::size_t size = DeclaredFrameSize(bytes, start);
    if (!IsPlausibleSize(size) || start + size > bytes.size()) continue;
    if (Checksum(bytes.subspan(start, size - 1)) == bytes[start + size - 1]) return start;
  }
  return std::nullopt;
}

std::optional<Request> RequestParser::Take() {
  for (;;) {
    SkipToPlausibleHeader();
    if (buffer_.size() < 4) return std::nullopt;
    const std::size_t size = DeclaredFrameSize(buffer_);
    if (buffer_.size() < size) {
      // Still incomplete, unless a whole frame already stands behind it: then it was noise.
      const std::optional<std::size_t> later = FindCompleteFrame(buffer_, 1);
      if (!later) return std::nullopt;
      buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(*later));
      continue;
    }
    const std::span<const std::uint8_t> body(buffer_.data(), size - 1);
    if (Checksum(body) != buffer_[size - 1]) {
      // Only one byte goes, because a real frame may begin inside the rejected one.
      SkipOneByte();
      continue;
    }
    Request request;
    request.address = buffer_[1];
    request.command = buffer_[4];
    request.param = buffer_[5];
    request.element = buffer_[6];
    request.data.assign(buffer_.begin() + kHeaderSize, buffer_.begin() + static_cast<std::ptrdiff_t>(size - 1));
    request.frame.assign(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
    return request;
  }
}

}  // namespace sim
