// What an instrument sends in answer to one request, and when: the reply frame as the rule
// says, spread over time as the port's line would carry it.
#pragma once

#include <chrono>
#include <optional>
#include <random>
#include <vector>

#include "tools/instrument-sim/frame_codec.h"
#include "tools/instrument-sim/scenario.h"
#include "tools/instrument-sim/wire.h"

namespace sim {

// One character on the line: start bit, 8 data bits, stop bit at 9600 baud.
inline constexpr std::chrono::nanoseconds kByteTime{10'000'000'000 / 9600};

// Bytes that reach the far side at `at`, counted from the moment the request arrived.
struct Emission {
  std::chrono::nanoseconds at{0};
  Bytes bytes;
};

struct ReplyPlan {
  // The reply as the rule makes it, before noise and hang-up cut in; for a reply that the line
  // garbles (another speed, a line at space, two instruments at once), the bytes read instead.
  Bytes frame;
  std::vector<Emission> emissions;
  bool hangUp = false;  // the port vanishes at `hangUpAt`, after the emissions
  std::chrono::nanoseconds hangUpAt{0};
  LineCounters counters;  // receive errors the reply causes at the far end
};

// What a marginal link does to one reply.
struct Fate {
  enum class Kind { kClean, kSilent, kCorrupt };
  Kind kind = Kind::kClean;
  std::uint32_t bit = 0;  // for kCorrupt: the bit of the reply that flips, counted modulo its bits
};

// The fate of the next request to an address behind a marginal link: `marginal.percent` of
// them in 100 are spoiled, half of those silent, half with one bit flipped. The draws come
// from `random` alone, so a seed gives the same fates on every system.
Fate DrawFate(const Marginal& marginal, std::mt19937& random);

// The rule that answers `param` at `address`, or null when nothing answers there.
const ReplyRule* FindRule(const PortSetup& port, std::uint8_t address, std::uint8_t param);
// The same for the second instrument at `address`.
const ReplyRule* FindTwinRule(const PortSetup& port, std::uint8_t address, std::uint8_t param);

// The reply frame `rule` gives to `request`; empty for silence.
Bytes ReplyFrame(const ReplyRule& rule, const Request& request);

// Paced: each byte arrives one character time after the one before, the first one character
// time after the delay. Unpaced: everything at the delay. A pause holds back the bytes after
// its count.
std::vector<Emission> Schedule(const Bytes& bytes, int delayMs, bool paced, std::optional<Pause> pause);

// The whole answer to the `requestNumber`-th request of the port (counted from 1; 0 for a
// request that another master sent), with `noise` put on the line before the reply and `fate`
// done to it by a marginal link. A reply that another speed, a line at space or a second
// instrument garbles is made bit by bit as the far end's receiver reads it (at the line's
// pace even on an unpaced port) and never holds a frame that checks out; two instruments
// whose replies do not meet on the line arrive one after the other, untouched.
ReplyPlan PlanReply(const PortSetup& port, const Request& request, long requestNumber, const Bytes& noise,
                    Fate fate = {});

// How a request of the port's own master (`master`) reaches the far end: at the port's pace,
// and on a line at space garbled as the receiver reads the inverted line. `frame` is what the
// far end reads.
ReplyPlan PlanForeignRequest(const PortSetup& port, const Bytes& request);

}  // namespace sim
