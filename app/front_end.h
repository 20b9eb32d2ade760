// Which front end shows the program's windows: the Qt window when a display that someone sees
// can be reached, else the terminal when there is one to draw in; INSTRUMENT_SEARCH_UI=qt|terminal
// forces one.
#pragma once

#include <functional>
#include <string>

enum class FrontEnd { kWindow, kTerminal, kNone };

struct FrontEndChoice {
  FrontEnd frontEnd;
  // For kNone: one line saying why nothing can show the program. For kTerminal after the window
  // failed (WithoutWindow): the line saying why the terminal shows it instead.
  std::string problem;
};

// What the program finds around it. Each text is empty when the thing is there, else says in a
// few words why not ("DISPLAY is not set"). The displays are asked only when the choice needs
// them: connecting to one takes time.
struct Surroundings {
  // Any display the toolkit can start on (offscreen too): enough when the window is asked for.
  std::function<std::string()> displayProblem;
  // A display that shows the window to someone (not offscreen or minimal): needed to choose it.
  std::function<std::string()> seenDisplayProblem;
  std::string terminalProblem;
};

// `forced`: the value of INSTRUMENT_SEARCH_UI (null or empty: choose).
FrontEndChoice ChooseFrontEnd(const char* forced, const Surroundings& surroundings);

// The window was chosen but cannot show (`problem`, in a few words: its module is missing). The
// terminal takes over when there is one, unless INSTRUMENT_SEARCH_UI asked for the window.
FrontEndChoice WithoutWindow(const char* forced, const Surroundings& surroundings, const std::string& problem);
