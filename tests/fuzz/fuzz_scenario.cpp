// The simulator's scenario language, whatever a file or an -e line may hold. Beyond not
// crashing:
// - the parser gives a scenario or an error message, never both and never neither, and the
//   scenario text's own verdict (AddText) agrees;
// - an error names the scenario and a line the text has, on one line of standard error;
// - a scenario has its ports in ascending COM order within COM1..COM8, no number twice;
// - every reply a scenario asks for can be played: the frame fits the program's frame buffer
//   and every byte of it is scheduled once, in order of time.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "tools/instrument-sim/reply_plan.h"
#include "tools/instrument-sim/scenario_parser.h"

namespace {

const std::string kOrigin = "scenario";

// "scenario:N: ..." with N one of the text's lines.
bool NamesALineOf(const std::string& error, std::string_view text) {
  const std::string prefix = kOrigin + ":";
  if (error.compare(0, prefix.size(), prefix) != 0 || error.find('\n') != std::string::npos) return false;
  const long line = std::strtol(error.c_str() + prefix.size(), nullptr, 10);
  const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
  return line >= 1 && line <= lines;
}

void CheckReplyIsPlayable(const sim::PortSetup& port, std::uint8_t address, std::uint8_t param) {
  sim::Request request;
  request.address = address;
  request.command = 0x10;
  request.param = param;
  const sim::ReplyPlan plan = sim::PlanReply(port, request, 1, {});
  if (plan.frame.size() > sim::kMaxFrameSize) std::abort();
  sim::Bytes sent;
  std::chrono::nanoseconds previous{0};
  for (const sim::Emission& emission : plan.emissions) {
    if (emission.at < previous || emission.bytes.empty()) std::abort();
    previous = emission.at;
    sent.insert(sent.end(), emission.bytes.begin(), emission.bytes.end());
  }
  // A hang-up on this request sends the reply's first bytes only.
  const std::size_t expected =
      plan.hangUp ? std::min(plan.frame.size(), static_cast<std::size_t>(port.hangUpBytes)) : plan.frame.size();
  if (!std::equal(sent.begin(), sent.end(), plan.frame.begin(),
                  plan.frame.begin() + static_cast<std::ptrdiff_t>(expected)))
    std::abort();
}

// The first parameter that has no rule of its own, if any.
std::optional<std::uint8_t> ParamWithoutOwnRule(const sim::Instrument& instrument) {
  for (int param = 0; param < 256; ++param) {
    if (!instrument.byParam.contains(static_cast<std::uint8_t>(param))) return static_cast<std::uint8_t>(param);
  }
  return std::nullopt;
}

void CheckScenario(const sim::Scenario& scenario) {
  int previousCom = 0;
  for (const sim::PortSetup& port : scenario.ports) {
    if (port.com <= previousCom || port.com > 8) std::abort();  // COM1..COM8
    previousCom = port.com;
    for (const auto& [address, instrument] : port.instruments) {
      for (const auto& [param, rule] : instrument.byParam) CheckReplyIsPlayable(port, address, param);
      const std::optional<std::uint8_t> other = ParamWithoutOwnRule(instrument);
      if (instrument.anyParam && other) CheckReplyIsPlayable(port, address, *other);
    }
  }
  if (scenario.ports.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sim::ScenarioParser parser;
  const bool accepted = parser.AddText(text, kOrigin);
  const std::optional<sim::Scenario> scenario = parser.Finish();

  if (scenario.has_value() == !parser.Error().empty() || accepted != scenario.has_value()) std::abort();
  if (scenario) {
    CheckScenario(*scenario);
  } else if (!NamesALineOf(parser.Error(), text)) {
    std::abort();
  }
  return 0;
}
