// The line between the instruments and the program's receiver, bit by bit: what a 9600-baud
// 8N1 receiver reads when transmitters send at other speeds, drive the line at the same time
// (a wired AND: a driver at space wins), or when the line itself is inverted and held at space.
// It is what turns a fault of the line into the bytes the program reads, and counts the
// receive errors the receiver would report.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tools/instrument-sim/frame_codec.h"
#include "tools/instrument-sim/scenario.h"

namespace sim {

// Receive errors a serial port counts; a pseudo-terminal keeps none, so they are reported
// beside the bytes.
struct LineCounters {
  long framing = 0;  // a character whose stop bit was space
  long parity = 0;
  long overrun = 0;
  long breaks = 0;  // a character of zero bits with its stop bit at space: read as one 0x00

  bool Any() const { return framing || parity || overrun || breaks; }
  LineCounters& operator+=(const LineCounters& other);
  friend bool operator==(const LineCounters&, const LineCounters&) = default;
};

// One driver on the line: 8N1 characters back to back at `baud` from `start` on (the start
// bit's leading edge), with an optional stop inside; idle (mark) before and after.
struct Transmitter {
  std::chrono::nanoseconds start{0};
  int baud = 9600;
  Bytes bytes;
  std::optional<Pause> pause;
};

// A byte as the receiver delivers it: `at` is when its character ended on the line.
struct Received {
  std::chrono::nanoseconds at{0};
  std::uint8_t byte = 0;
};

struct Reception {
  std::vector<Received> bytes;
  LineCounters counters;
};

// What a 9600-baud 8N1 receiver reads from `transmitters` together. On an inverted line
// (`inverted`) the receiver sees every level the other way round, and the idle line as space:
// it starts having reported the break, waiting for the line to return to mark. A single
// transmitter at 9600 on a sound line reads back exactly as sent.
Reception Receive(std::span<const Transmitter> transmitters, bool inverted);

// Whether the transmitters drive the line at the same moment somewhere.
bool Overlap(std::span<const Transmitter> transmitters);

// Spoils every frame that checks out inside `bytes` (its start byte reads 0x01), except those
// equal to one of `sound` (frames that crossed the line untouched), so that garbage never
// holds a frame of the protocol by chance.
void SpoilHiddenFrames(Bytes& bytes, std::span<const Bytes> sound = {});

}  // namespace sim
