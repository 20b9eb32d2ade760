/*
 * Picks the front end from INSTRUMENT_SEARCH_UI and what Surroundings reports, with a one-line
 * reason whenever nothing can show the program. ChooseFrontEnd decides first; WithoutWindow
 * decides again only after a chosen window fails to load. The display checks are functions, called
 * only on the branch that needs them.
 */
#include "app/front_end.h"

#include <string_view>

namespace {

// A forced value never falls back: "qt" needs any display (offscreen is enough), "terminal" needs
// terminalProblem empty, and any other value is refused with the value quoted.
FrontEndChoice Forced(std::string_view asked, const Surroundings& surroundings) {
  if (asked == "qt") {
    const std::string display = surroundings.displayProblem();
    if (display.empty()) return {FrontEnd::kWindow, {}};
    return {FrontEnd::kNone,
            "INSTRUMENT_SEARCH_UI=qt, but no display (" + display + "): start it in a graphical session"};
  }
  if (asked == "terminal") {
    if (surroundings.terminalProblem.empty()) return {FrontEnd::kTerminal, {}};
    return {FrontEnd::kNone, "INSTRUMENT_SEARCH_UI=terminal, but no terminal (" + surroundings.terminalProblem + ")"};
  }
  return {FrontEnd::kNone, "INSTRUMENT_SEARCH_UI must be \"qt\" or \"terminal\", not \"" + std::string(asked) + "\""};
}

}  // namespace

FrontEndChoice ChooseFrontEnd(const char* forced, const Surroundings& surroundings) {
  const std::string_view asked = forced ? forced : "";
  if (!asked.empty()) return Forced(asked, surroundings);
  // Only the seen-display check runs here. The window is tried before the terminal, so a graphical
  // session that also has a terminal gets the window.
  const std::string display = surroundings.seenDisplayProblem();
  if (display.empty()) return {FrontEnd::kWindow, {}};
  if (surroundings.terminalProblem.empty()) return {FrontEnd::kTerminal, {}};
  return {FrontEnd::kNone, "no display (" + display + ") and no terminal (" + surroundings.terminalProblem +
                               "): start it in a graphical session, or in a terminal (over SSH: ssh -t host "
                               "instrument-search)"};
}

FrontEndChoice WithoutWindow(const char* forced, const Surroundings& surroundings, const std::string& problem) {
  // A forced "qt" is never handed to the terminal, even when one is there.
  if (forced && std::string_view(forced) == "qt") return {FrontEnd::kNone, "INSTRUMENT_SEARCH_UI=qt, but " + problem};
  if (surroundings.terminalProblem.empty())
    return {FrontEnd::kTerminal, problem + ": showing the program in the terminal"};
  return {FrontEnd::kNone, problem + ", and no terminal (" + surroundings.terminalProblem + ")"};
}
