// A port read at the line's pace, for a reader that only listens (--monitor). At 9600 baud a
// frame's bytes come one every 1.04 ms, and a read that returns with each one wakes the program
// about a thousand times a second on every busy port. Here a read takes at once what has come,
// and when bytes are flowing and more are wanted it sleeps the time the missing ones take on the
// line, then takes them; only a read that finds the line quiet waits for the first byte as the
// port does. The first read of a frame waits for as many bytes as the shortest frame has (a
// frame's end cannot come sooner) and keeps those it was not asked for, for the reads that
// follow. So a frame costs two or three wakes however long it is, and its bytes are taken within
// about a byte's time of the last one's arrival. No read waits longer than the `wait` it was
// given: the reader's clocks, and how soon it notices a stop, stay its own. Bytes are neither
// lost nor reordered, only taken fewer at a time.
//
// Not for the scan's exchanges, whose reads take a reply's last byte the moment it is in: here
// it may be taken a quarter of a byte's time and a wake later.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <ratio>

#include "protocol/frame_rules.h"
#include "scan/port_io.h"

namespace scan {

class PacedIo final : public PortIo {
 public:
  // One byte of 8N1 at 9600 baud: ten bits.
  using ByteTime = std::chrono::duration<long long, std::ratio<10, 9600>>;

  explicit PacedIo(PortIo& io) : io_(io) {}

  // The next read is the first of a frame.
  void FrameBegins() { frameTaken_ = 0; }

  IoResult ReadArrived(BYTE* buffer, std::size_t count, std::chrono::milliseconds wait) override;
  // Passed on unchanged.
  IoResult Write(const BYTE* data, std::size_t count) override { return io_.Write(data, count); }

 private:
  // Takes what has come, up to `goal` bytes held, waiting at most `wait` for the first.
  bool Take(std::size_t goal, std::chrono::milliseconds wait, IoFault& fault);

  PortIo& io_;
  std::array<BYTE, LINK_READ_SIZE> held_{};  // taken from the port, not yet read
  std::size_t heldCount_ = 0;
  std::size_t frameTaken_ = 0;  // bytes read since the frame began
  bool flowing_ = false;        // the latest read found bytes coming
};

}  // namespace scan
