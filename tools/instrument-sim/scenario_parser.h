// The scenario language: one directive a line, words separated by blanks, "quoted text" for
// words with blanks, # to the end of the line is a comment. docs/simulator.md describes it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tools/instrument-sim/scenario.h"

namespace sim {

// Collects directives from files and command-line lines, in order; the first mistake stops it.
class ScenarioParser {
 public:
  // `origin` names the source in error messages (a file name, "-e").
  bool AddText(std::string_view text, const std::string& origin);
  bool AddLine(std::string_view line, const std::string& origin, int lineNumber);
  // The scenario so far; a scenario without any port line has one port, COM1.
  std::optional<Scenario> Finish();
  // "origin:line: what is wrong", once a call has returned false.
  const std::string& Error() const { return error_; }

 private:
  PortSetup& CurrentPort();

  std::map<int, PortSetup> ports_;
  int currentCom_ = 1;
  std::uint32_t seed_ = 1;
  std::string error_;
};

// Convenience for tests and tools: the whole text, or nothing with `*error` set.
std::optional<Scenario> ParseScenario(std::string_view text, std::string* error = nullptr);

}  // namespace sim
