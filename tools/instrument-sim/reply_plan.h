// What an instrument sends in answer to one request, and when: the reply frame as the rule
// says, spread over time as the port's line would carry it.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "tools/instrument-sim/frame_codec.h"
#include "tools/instrument-sim/scenario.h"

namespace sim {

// One character on the line: start bit, 8 data bits, stop bit at 9600 baud.
inline constexpr std::chrono::nanoseconds kByteTime{10'000'000'000 / 9600};

// Bytes that reach the far side at `at`, counted from the moment the request arrived.
struct Emission {
  std::chrono::nanoseconds at{0};
  Bytes bytes;
};

struct ReplyPlan {
  Bytes frame;  // the reply as the rule makes it, before noise and hang-up cut in
  std::vector<Emission> emissions;
  bool hangUp = false;  // the port vanishes at `hangUpAt`, after the emissions
  std::chrono::nanoseconds hangUpAt{0};
};

// The rule that answers `param` at `address`, or null when nothing answers there.
const ReplyRule* FindRule(const PortSetup& port, std::uint8_t address, std::uint8_t param);

// The reply frame `rule` gives to `request`; empty for silence.
Bytes ReplyFrame(const ReplyRule& rule, const Request& request);

// Paced: each byte arrives one character time after the one before, the first one character
// time after the delay. Unpaced: everything at the delay. A pause holds back the bytes after
// its count.
std::vector<Emission> Schedule(const Bytes& bytes, int delayMs, bool paced, std::optional<Pause> pause);

// The whole answer to the `requestNumber`-th request of the port (counted from 1), with
// `noise` put on the line before the reply.
ReplyPlan PlanReply(const PortSetup& port, const Request& request, long requestNumber, const Bytes& noise);

}  // namespace sim
