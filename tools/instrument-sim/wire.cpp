#include "tools/instrument-sim/wire.h"

#include <algorithm>
#include <limits>

namespace sim {

namespace {

// Time on the line in nanoseconds, fractional: bit times at most speeds are no whole number.
using Time = double;
constexpr Time kNever = std::numeric_limits<Time>::infinity();
constexpr int kReceiverBaud = 9600;
constexpr int kBitsPerCharacter = 10;  // start, 8 data, stop

Time BitTime(int baud) { return 1e9 / baud; }

// One transmitter's characters, each with the moment its start bit begins.
class Driver {
 public:
  explicit Driver(const Transmitter& transmitter) : bytes_(transmitter.bytes), bit_(BitTime(transmitter.baud)) {
    const Time start = static_cast<Time>(transmitter.start.count());
    const Time pause = transmitter.pause ? transmitter.pause->ms * 1e6 : 0;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      const bool held = transmitter.pause && i >= static_cast<std::size_t>(transmitter.pause->afterBytes);
      starts_.push_back(start + static_cast<Time>(i) * kBitsPerCharacter * bit_ + (held ? pause : 0));
    }
  }

  Time Begin() const { return starts_.empty() ? kNever : starts_.front(); }
  Time End() const { return starts_.empty() ? -kNever : starts_.back() + kBitsPerCharacter * bit_; }

  // True for mark (idle, a 1 bit, a stop bit), false for space.
  bool Level(Time t) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), t);
    if (after == starts_.begin()) return true;
    const std::size_t character = static_cast<std::size_t>(after - starts_.begin()) - 1;
    const auto bit = static_cast<long>((t - starts_[character]) / bit_);
    if (bit == 0) return false;
    if (bit >= 1 && bit <= 8) return (bytes_[character] >> (bit - 1)) & 1;
    return true;
  }

  // Every moment at which the level may change.
  void AddEdges(std::vector<Time>& edges) const {
    for (const Time start : starts_) {
      for (int bit = 0; bit <= kBitsPerCharacter; ++bit) edges.push_back(start + bit * bit_);
    }
  }

 private:
  Bytes bytes_;
  Time bit_;
  std::vector<Time> starts_;
};

class Line {
 public:
  Line(std::span<const Transmitter> transmitters, bool inverted) : inverted_(inverted) {
    for (const Transmitter& transmitter : transmitters) drivers_.emplace_back(transmitter);
    for (const Driver& driver : drivers_) driver.AddEdges(edges_);
    std::sort(edges_.begin(), edges_.end());
    edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());
  }

  // The level the receiver sees: a wired AND of the drivers, turned round on an inverted line.
  bool Level(Time t) const {
    bool mark = true;
    for (const Driver& driver : drivers_) mark = mark && driver.Level(t);
    return mark != inverted_;
  }

  // The first moment from `t` on at which the receiver sees `level`; kNever when it never does.
  Time FirstAt(Time t, bool level) const {
    if (Level(t) == level) return t;
    for (auto edge = std::upper_bound(edges_.begin(), edges_.end(), t); edge != edges_.end(); ++edge) {
      if (Level(*edge) == level) return *edge;
    }
    // After the last edge the line rests where it is.
    return kNever;
  }

 private:
  bool inverted_;
  std::vector<Driver> drivers_;
  std::vector<Time> edges_;
};

}  // namespace

LineCounters& LineCounters::operator+=(const LineCounters& other) {
  framing += other.framing;
  parity += other.parity;
  overrun += other.overrun;
  breaks += other.breaks;
  return *this;
}

Reception Receive(std::span<const Transmitter> transmitters, bool inverted) {
  const Line line(transmitters, inverted);
  const Time bit = BitTime(kReceiverBaud);
  Reception reception;
  // A receiver looks for the falling edge of a start bit, samples each bit in its middle and
  // wants the stop bit at mark; after a character that ended at space it waits for mark first.
  Time first = kNever;
  for (const Transmitter& transmitter : transmitters) first = std::min(first, Driver(transmitter).Begin());
  Time t = (first == kNever ? 0 : first) - bit;
  bool waitForMark = !line.Level(t);
  for (;;) {
    if (waitForMark) {
      t = line.FirstAt(t, true);
      if (t == kNever) break;
      waitForMark = false;
    }
    const Time start = line.FirstAt(t, false);
    if (start == kNever) break;
    if (line.Level(start + bit / 2)) {
      t = start + bit / 2;  // a glitch, no start bit
      continue;
    }
    std::uint8_t byte = 0;
    for (int i = 0; i < 8; ++i) {
      if (line.Level(start + (i + 1.5) * bit)) byte = static_cast<std::uint8_t>(byte | (1 << i));
    }
    const bool stop = line.Level(start + 9.5 * bit);
    reception.bytes.push_back(
        {std::chrono::nanoseconds(static_cast<long long>(start + kBitsPerCharacter * bit)), byte});
    if (!stop) {
      ++(byte == 0 ? reception.counters.breaks : reception.counters.framing);
      waitForMark = true;
    }
    t = start + 9.5 * bit;
  }
  return reception;
}

bool Overlap(std::span<const Transmitter> transmitters) {
  for (std::size_t i = 0; i < transmitters.size(); ++i) {
    for (std::size_t j = i + 1; j < transmitters.size(); ++j) {
      const Driver a(transmitters[i]);
      const Driver b(transmitters[j]);
      if (a.Begin() < b.End() && b.Begin() < a.End()) return true;
    }
  }
  return false;
}

void SpoilHiddenFrames(Bytes& bytes, std::span<const Bytes> sound) {
  // Each spoiled frame takes a zero start byte away, so the search ends; it begins anew, since
  // the changed byte may complete a frame that begins earlier.
  std::size_t from = 0;
  while (const std::optional<std::size_t> start = FindCompleteFrame(bytes, from)) {
    const std::size_t size = static_cast<std::size_t>(bytes[*start + 2] | (bytes[*start + 3] << 8)) + 4;
    const Bytes frame(bytes.begin() + static_cast<std::ptrdiff_t>(*start),
                      bytes.begin() + static_cast<std::ptrdiff_t>(*start + size));
    if (std::find(sound.begin(), sound.end(), frame) != sound.end()) {
      from = *start + 1;
    } else {
      bytes[*start] = 0x01;
      from = 0;
    }
  }
}

}  // namespace sim
