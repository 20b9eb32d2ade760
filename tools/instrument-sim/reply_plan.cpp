#include "tools/instrument-sim/reply_plan.h"

#include <algorithm>

namespace sim {

const ReplyRule* FindRule(const PortSetup& port, std::uint8_t address, std::uint8_t param) {
  const auto instrument = port.instruments.find(address);
  if (instrument == port.instruments.end()) return nullptr;
  const auto rule = instrument->second.byParam.find(param);
  if (rule != instrument->second.byParam.end()) return &rule->second;
  return instrument->second.anyParam ? &*instrument->second.anyParam : nullptr;
}

Bytes ReplyFrame(const ReplyRule& rule, const Request& request) {
  if (rule.kind == ReplyKind::kSilent) return {};
  if (rule.kind == ReplyKind::kRaw) return rule.data;
  const std::uint8_t address = rule.echoAddress.value_or(request.address);
  const std::uint8_t param = rule.echoParam.value_or(request.param);
  const std::uint8_t element = rule.echoElement.value_or(request.element);
  Bytes frame = rule.kind == ReplyKind::kError
                    ? EncodeFrame(address, kReplyError, param, element, Bytes{rule.errorCode})
                    : EncodeFrame(address, request.command, param, element, rule.data);
  if (rule.badChecksum) ++frame.back();
  return frame;
}

std::vector<Emission> Schedule(const Bytes& bytes, int delayMs, bool paced, std::optional<Pause> pause) {
  const std::chrono::nanoseconds delay = std::chrono::milliseconds(delayMs);
  auto pauseBefore = [&](std::size_t index) {
    const bool held = pause && index >= static_cast<std::size_t>(pause->afterBytes);
    return held ? std::chrono::nanoseconds(std::chrono::milliseconds(pause->ms)) : std::chrono::nanoseconds(0);
  };
  std::vector<Emission> emissions;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::chrono::nanoseconds at =
        delay + pauseBefore(i) + (paced ? kByteTime * static_cast<long>(i + 1) : std::chrono::nanoseconds(0));
    if (emissions.empty() || emissions.back().at != at) emissions.push_back({at, {}});
    emissions.back().bytes.push_back(bytes[i]);
  }
  return emissions;
}

ReplyPlan PlanReply(const PortSetup& port, const Request& request, long requestNumber, const Bytes& noise) {
  ReplyPlan plan;
  const ReplyRule* rule = FindRule(port, request.address, request.param);
  if (rule) plan.frame = ReplyFrame(*rule, request);
  Bytes line = plan.frame;
  std::optional<Pause> pause = rule && rule->pause ? rule->pause : port.pause;
  if (!line.empty()) {
    line.insert(line.begin(), noise.begin(), noise.end());
    if (pause) pause->afterBytes += static_cast<int>(noise.size());
  }
  plan.hangUp = port.hangUpAfter > 0 && requestNumber == port.hangUpAfter;
  if (plan.hangUp) line.resize(std::min(line.size(), static_cast<std::size_t>(port.hangUpBytes)));
  const int delayMs = rule && rule->delayMs ? *rule->delayMs : port.delayMs;
  plan.emissions = Schedule(line, delayMs, port.paced, pause);
  // Silence takes no time: the requests after it are not held up by a reaction that never
  // comes. A hang-up without bytes still comes when the reply would have begun.
  if (!plan.emissions.empty()) {
    plan.hangUpAt = plan.emissions.back().at;
  } else if (plan.hangUp) {
    plan.hangUpAt = std::chrono::milliseconds(delayMs);
  }
  return plan;
}

}  // namespace sim
