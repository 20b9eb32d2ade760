// Which front end shows the program's windows: the Qt window when a display can be reached,
// else the terminal when there is one to draw in (terminal::CanDrawInTerminal); INSTRUMENT_SEARCH_UI=qt|terminal
// forces one.
#pragma once

#include <functional>
#include <string>

enum class FrontEnd { kWindow, kTerminal, kNone };

struct FrontEndChoice {
  FrontEnd frontEnd;
  std::string problem;  // for kNone: one line saying why nothing can show the program
};

// `forced`: the value of INSTRUMENT_SEARCH_UI (null or empty: choose). `displayProblem` says
// why no display can be reached (empty: one can); it is asked only when the choice needs it.
FrontEndChoice ChooseFrontEnd(const char* forced, const std::function<std::string()>& displayProblem, bool onTerminal);
