#include "app/front_end.h"

#include <string_view>

namespace {

constexpr const char* kNotATerminal = "there is no terminal to draw in";

FrontEndChoice Window(const std::function<std::string()>& displayProblem) {
  std::string problem = displayProblem();
  if (!problem.empty()) return {FrontEnd::kNone, std::move(problem)};
  return {FrontEnd::kWindow, {}};
}

}  // namespace

FrontEndChoice ChooseFrontEnd(const char* forced, const std::function<std::string()>& displayProblem, bool onTerminal) {
  const std::string_view asked = forced ? forced : "";
  if (asked == "qt") return Window(displayProblem);
  if (asked == "terminal") {
    if (!onTerminal) return {FrontEnd::kNone, std::string("INSTRUMENT_SEARCH_UI=terminal, but ") + kNotATerminal};
    return {FrontEnd::kTerminal, {}};
  }
  if (!asked.empty()) {
    return {FrontEnd::kNone, "INSTRUMENT_SEARCH_UI must be \"qt\" or \"terminal\", not \"" + std::string(asked) + "\""};
  }
  FrontEndChoice window = Window(displayProblem);
  if (window.frontEnd == FrontEnd::kNone && onTerminal) return {FrontEnd::kTerminal, {}};
  return window;
}
