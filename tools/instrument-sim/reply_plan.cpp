/*
 * Turns one request into a timed reply plan. Rules are looked up by address and parameter, first
 * among the port's instruments and then among its twins, and each gives a frame, a reaction time,
 * a speed and a pause. A marginal fate and noise touch only the first instrument's reply. When a
 * twin answers, the line is at space or a speed differs from 9600, the bytes and their moments
 * come from the simulated receiver (Receive); otherwise Schedule spreads them at the port's pace.
 * Foreign requests take the same two paths, with a single 9600-baud transmitter and no pause.
 */
#include "tools/instrument-sim/reply_plan.h"

#include <algorithm>
#include <limits>

namespace sim {

namespace {

const Instrument* FindInstrument(const std::map<std::uint8_t, Instrument>& instruments, std::uint8_t address) {
  const auto instrument = instruments.find(address);
  return instrument == instruments.end() ? nullptr : &instrument->second;
}

// A rule for the exact parameter wins over the instrument's any-parameter rule. A missing
// instrument, or neither rule, gives null, which becomes an empty frame, that is silence.
const ReplyRule* FindRuleOf(const Instrument* instrument, std::uint8_t param) {
  if (!instrument) return nullptr;
  const auto rule = instrument->byParam.find(param);
  if (rule != instrument->byParam.end()) return &rule->second;
  return instrument->anyParam ? &*instrument->anyParam : nullptr;
}

// What one instrument puts on the line for a request, at its own reaction time and speed.
struct Answer {
  const ReplyRule* rule = nullptr;
  Bytes frame;
  int delayMs = 0;
  int baud = 9600;
  std::optional<Pause> pause;
};

// The delay falls back from rule to instrument to port, while speed and pause fall back from rule
// straight to port. With no rule the frame stays empty but the timing is still filled in, so a
// hang-up on silence still has a moment.
Answer AnswerOf(const PortSetup& port, const Instrument* instrument, const Request& request) {
  Answer answer;
  answer.rule = FindRuleOf(instrument, request.param);
  const ReplyRule* rule = answer.rule;
  if (rule) answer.frame = ReplyFrame(*rule, request);
  answer.delayMs = rule && rule->delayMs               ? *rule->delayMs
                   : instrument && instrument->delayMs ? *instrument->delayMs
                                                       : port.delayMs;
  answer.baud = rule && rule->baud ? *rule->baud : port.baud;
  answer.pause = rule && rule->pause ? rule->pause : port.pause;
  return answer;
}

void ApplyFate(Fate fate, Bytes& frame) {
  if (frame.empty() || fate.kind == Fate::Kind::kClean) return;
  if (fate.kind == Fate::Kind::kSilent) {
    frame.clear();
    return;
  }
  // The bit index wraps over the frame's bits: an 8-byte frame has 64, so bit 70 flips bit 6 of
  // byte 0.
  const std::uint32_t bit = fate.bit % static_cast<std::uint32_t>(frame.size() * 8);
  frame[bit / 8] = static_cast<std::uint8_t>(frame[bit / 8] ^ (1u << (bit % 8)));
  SpoilHiddenFrames(frame);
}

// The first `count` of `bytes` at the moments the receiver read them (`received`), those read
// at the same moment together.
std::vector<Emission> Emissions(const std::vector<Received>& received, const Bytes& bytes, std::size_t count) {
  std::vector<Emission> emissions;
  // `received` must have at least as many entries as the bytes taken; both callers build `bytes`
  // from the same reception, so the sizes match.
  for (std::size_t i = 0; i < std::min(count, bytes.size()); ++i) {
    // Only neighbouring bytes with the same moment merge into one emission.
    if (emissions.empty() || emissions.back().at != received[i].at) emissions.push_back({received[i].at, {}});
    emissions.back().bytes.push_back(bytes[i]);
  }
  return emissions;
}

}  // namespace

Fate DrawFate(const Marginal& marginal, std::mt19937& random) {
  Fate fate;
  // With percent 10, draws whose remainder is 0 to 9 spoil the reply; percent 0 never spoils and
  // 100 always does. A clean reply uses one draw and a spoiled one three, so each fate shifts the
  // draws behind it.
  if (random() % 100 >= static_cast<std::uint32_t>(marginal.percent)) return fate;
  fate.kind = random() % 2 == 0 ? Fate::Kind::kSilent : Fate::Kind::kCorrupt;
  fate.bit = static_cast<std::uint32_t>(random());
  return fate;
}

const ReplyRule* FindRule(const PortSetup& port, std::uint8_t address, std::uint8_t param) {
  return FindRuleOf(FindInstrument(port.instruments, address), param);
}

const ReplyRule* FindTwinRule(const PortSetup& port, std::uint8_t address, std::uint8_t param) {
  return FindRuleOf(FindInstrument(port.twins, address), param);
}

Bytes ReplyFrame(const ReplyRule& rule, const Request& request) {
  // Silent and raw rules skip the echo overrides and badsum; raw data goes out exactly as written.
  if (rule.kind == ReplyKind::kSilent) return {};
  if (rule.kind == ReplyKind::kRaw) return rule.data;
  const std::uint8_t address = rule.echoAddress.value_or(request.address);
  const std::uint8_t param = rule.echoParam.value_or(request.param);
  const std::uint8_t element = rule.echoElement.value_or(request.element);
  Bytes frame = rule.kind == ReplyKind::kError
                    ? EncodeFrame(address, kReplyError, param, element, Bytes{rule.errorCode})
                    : EncodeFrame(address, request.command, param, element, rule.data);
  // Bumps the frame's last byte by one, and as a uint8_t 0xFF becomes 0x00.
  if (rule.badChecksum) ++frame.back();
  return frame;
}

std::vector<Emission> Schedule(const Bytes& bytes, int delayMs, bool paced, std::optional<Pause> pause) {
  const std::chrono::nanoseconds delay = std::chrono::milliseconds(delayMs);
  auto pauseBefore = [&](std::size_t index) {
    // The pause holds back every byte from index afterBytes on, not only the next one.
    const bool held = pause && index >= static_cast<std::size_t>(pause->afterBytes);
    return held ? std::chrono::nanoseconds(std::chrono::milliseconds(pause->ms)) : std::chrono::nanoseconds(0);
  };
  std::vector<Emission> emissions;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Example: with a 5 ms delay, paced, and a 10 ms pause after 2 bytes, bytes 0 and 1 arrive at
    // about 6.04 and 7.08 ms and byte 2 at 5 + 10 + 3.13 = 18.13 ms. Unpaced and without a pause,
    // every byte shares one moment and forms one emission.
    const std::chrono::nanoseconds at =
        delay + pauseBefore(i) + (paced ? kByteTime * static_cast<long>(i + 1) : std::chrono::nanoseconds(0));
    if (emissions.empty() || emissions.back().at != at) emissions.push_back({at, {}});
    emissions.back().bytes.push_back(bytes[i]);
  }
  return emissions;
}

ReplyPlan PlanReply(const PortSetup& port, const Request& request, long requestNumber, const Bytes& noise, Fate fate) {
  ReplyPlan plan;
  Answer first = AnswerOf(port, FindInstrument(port.instruments, request.address), request);
  const Answer twin = AnswerOf(port, FindInstrument(port.twins, request.address), request);
  // Only the first instrument's reply meets the marginal fate; plan.frame keeps it as it was
  // before noise.
  ApplyFate(fate, first.frame);
  plan.frame = first.frame;
  Bytes line = first.frame;
  std::optional<Pause> pause = first.pause;
  // Noise goes out only ahead of a real reply. The pause count moves by the noise length so it
  // still falls after the same frame byte: 3 noise bytes and a pause after 2 become a pause after
  // 5.
  if (!line.empty()) {
    line.insert(line.begin(), noise.begin(), noise.end());
    if (pause) pause->afterBytes += static_cast<int>(noise.size());
  }
  // Foreign requests are planned with requestNumber 0, so they never hang the port up.
  plan.hangUp = port.hangUpAfter > 0 && requestNumber == port.hangUpAfter;
  const std::size_t kept =
      plan.hangUp ? static_cast<std::size_t>(port.hangUpBytes) : std::numeric_limits<std::size_t>::max();
  // On this path the receiver sets each byte's moment, so port.paced plays no part, and the
  // hang-up cut applies to the received bytes, noise included.
  if (!twin.frame.empty() || port.space || first.baud != 9600 || twin.baud != 9600) {
    std::vector<Transmitter> transmitters;
    if (!line.empty()) transmitters.push_back({std::chrono::milliseconds(first.delayMs), first.baud, line, pause});
    if (!twin.frame.empty()) {
      transmitters.push_back({std::chrono::milliseconds(twin.delayMs), twin.baud, twin.frame, twin.pause});
    }
    const Reception reception = Receive(transmitters, port.space.has_value());
    plan.frame.clear();
    for (const Received& received : reception.bytes) plan.frame.push_back(received.byte);
    // A reply that crossed a sound line at the receiver's speed, alone, arrives as it was sent.
    std::vector<Bytes> sound;
    if (!port.space && !Overlap(transmitters)) {
      if (!line.empty() && first.baud == 9600) sound.push_back(first.frame);
      if (!twin.frame.empty() && twin.baud == 9600) sound.push_back(twin.frame);
    }
    SpoilHiddenFrames(plan.frame, sound);
    plan.emissions = Emissions(reception.bytes, plan.frame, kept);
    plan.counters = reception.counters;
  } else {
    // The cut counts noise bytes too: with 4 noise bytes and hangUpBytes 6, only two frame bytes
    // go out.
    line.resize(std::min(line.size(), kept));
    plan.emissions = Schedule(line, first.delayMs, port.paced, pause);
  }
  // Silence takes no time: the requests after it are not held up by a reaction that never
  // comes. A hang-up without bytes still comes when the reply would have begun.
  if (!plan.emissions.empty()) {
    // hangUpAt is set whenever anything is emitted, but it only matters when hangUp is true.
    plan.hangUpAt = plan.emissions.back().at;
  } else if (plan.hangUp) {
    plan.hangUpAt = std::chrono::milliseconds(first.delayMs);
  }
  return plan;
}

ReplyPlan PlanForeignRequest(const PortSetup& port, const Bytes& request) {
  ReplyPlan plan;
  // On a sound line the master's request goes out as given, at the port's pace, starting at once
  // and with no pause.
  if (!port.space) {
    plan.frame = request;
    plan.emissions = Schedule(request, 0, port.paced, std::nullopt);
    return plan;
  }
  // On a line at space the request passes through the receiver alone at 9600, read as the inverted
  // line, just as a reply is in PlanReply.
  const std::vector<Transmitter> master = {{std::chrono::nanoseconds(0), 9600, request, std::nullopt}};
  const Reception reception = Receive(master, true);
  for (const Received& received : reception.bytes) plan.frame.push_back(received.byte);
  SpoilHiddenFrames(plan.frame);
  plan.emissions = Emissions(reception.bytes, plan.frame, plan.frame.size());
  plan.counters = reception.counters;
  return plan;
}

}  // namespace sim
