// Which front end shows the program: the window when a display that someone sees answers, else
// the terminal when there is one, else nothing and a line saying why; INSTRUMENT_SEARCH_UI
// forces a choice.
#include "app/front_end.h"

#include <gtest/gtest.h>

namespace {

// These are the reasons the probes give. Each one reappears in brackets in the expected problem
// lines, so a case fails if ChooseFrontEnd drops or rewords it.
constexpr char kNoDisplay[] = "DISPLAY is not set";
constexpr char kOffscreen[] = "QT_QPA_PLATFORM=offscreen shows no window";
constexpr char kNoTerminal[] = "standard input is not a terminal";
// This advice is appended only when no front end is possible and INSTRUMENT_SEARCH_UI is unset;
// the forced cases end in their own way or with nothing.
constexpr char kRemedy[] =
    "start it in a graphical session, or in a terminal (over SSH: ssh -t host instrument-search)";

// Each case is an environment. An empty display, seenDisplay or terminal string means that probe
// finds no problem, and forced is the INSTRUMENT_SEARCH_UI value, null when it is unset.
TEST(FrontEndTest, ChoosesWhatCanShowTheProgram) {
  struct Case {
    const char* name;
    const char* forced = nullptr;
    std::string display = "";      // why no display the toolkit starts on
    std::string seenDisplay = "";  // why none that shows the window to someone
    std::string terminal = "";
    FrontEnd frontEnd = FrontEnd::kNone;
    std::string problem = "";
  };
  // When unset, only seenDisplay decides on the window, so display goes unused in "a terminal
  // only". When forced to qt, only display counts, so an offscreen platform still gets the window.
  const Case cases[] = {
      {.name = "a display", .frontEnd = FrontEnd::kWindow},
      {.name = "a terminal only", .display = kNoDisplay, .seenDisplay = kNoDisplay, .frontEnd = FrontEnd::kTerminal},
      {.name = "empty means unset",
       .forced = "",
       .display = kNoDisplay,
       .seenDisplay = kNoDisplay,
       .frontEnd = FrontEnd::kTerminal},
      {.name = "offscreen in a terminal: the terminal", .seenDisplay = kOffscreen, .frontEnd = FrontEnd::kTerminal},
      {.name = "neither",
       .display = kNoDisplay,
       .seenDisplay = kNoDisplay,
       .terminal = kNoTerminal,
       .frontEnd = FrontEnd::kNone,
       .problem = std::string("no display (DISPLAY is not set) and no terminal (") + kNoTerminal + "): " + kRemedy},
      {.name = "offscreen and no terminal",
       .seenDisplay = kOffscreen,
       .terminal = kNoTerminal,
       .frontEnd = FrontEnd::kNone,
       .problem = std::string("no display (") + kOffscreen + ") and no terminal (" + kNoTerminal + "): " + kRemedy},
      {.name = "terminal asked for", .forced = "terminal", .frontEnd = FrontEnd::kTerminal},
      {.name = "terminal asked for, none there",
       .forced = "terminal",
       .terminal = kNoTerminal,
       .frontEnd = FrontEnd::kNone,
       .problem = "INSTRUMENT_SEARCH_UI=terminal, but no terminal (standard input is not a terminal)"},
      {.name = "qt asked for", .forced = "qt", .terminal = kNoTerminal, .frontEnd = FrontEnd::kWindow},
      {.name = "qt asked for, offscreen", .forced = "qt", .seenDisplay = kOffscreen, .frontEnd = FrontEnd::kWindow},
      {.name = "qt asked for, no display",
       .forced = "qt",
       .display = kNoDisplay,
       .seenDisplay = kNoDisplay,
       .frontEnd = FrontEnd::kNone,
       .problem = "INSTRUMENT_SEARCH_UI=qt, but no display (DISPLAY is not set): start it in a graphical session"},
      {.name = "neither qt nor terminal",
       .forced = "curses",
       .frontEnd = FrontEnd::kNone,
       .problem = "INSTRUMENT_SEARCH_UI must be \"qt\" or \"terminal\", not \"curses\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int displayAsked = 0;
    int seenDisplayAsked = 0;
    // The display probes are lambdas that count their calls, while terminalProblem is a plain
    // string, so only the display checks can be asked lazily.
    const Surroundings surroundings{.displayProblem =
                                        [&] {
                                          ++displayAsked;
                                          return c.display;
                                        },
                                    .seenDisplayProblem =
                                        [&] {
                                          ++seenDisplayAsked;
                                          return c.seenDisplay;
                                        },
                                    .terminalProblem = c.terminal};
    // A chosen window or terminal comes with an empty problem everywhere in this table; only kNone
    // carries text.
    const FrontEndChoice choice = ChooseFrontEnd(c.forced, surroundings);
    EXPECT_EQ(choice.frontEnd, c.frontEnd);
    EXPECT_EQ(choice.problem, c.problem);
    // A display is asked only when the window is a candidate, and then once.
    const std::string forced = c.forced ? c.forced : "";
    // When forced to "terminal" or to an invalid value, neither display probe runs; "" counts as
    // unset and runs the seen-display probe once.
    EXPECT_EQ(displayAsked, forced == "qt" ? 1 : 0);
    EXPECT_EQ(seenDisplayAsked, forced.empty() ? 1 : 0);
  }
}

// WithoutWindow decides when the window module could not be loaded. The terminal stands in unless
// qt was forced, and the module's message leads every problem line.
TEST(FrontEndTest, WithoutTheWindowTheTerminalTakesOverUnlessTheWindowWasAskedFor) {
  const std::string missing = "the window module /usr/lib/x/instrument-search-qt.so is missing";
  struct Case {
    const char* name;
    const char* forced = nullptr;
    std::string terminal = "";
    FrontEnd frontEnd;
    std::string problem;
  };
  // Even when the terminal is chosen, problem is not empty: it says why the window is not shown.
  const Case cases[] = {
      {.name = "a terminal",
       .frontEnd = FrontEnd::kTerminal,
       .problem = missing + ": showing the program in the terminal"},
      {.name = "no terminal",
       .terminal = kNoTerminal,
       .frontEnd = FrontEnd::kNone,
       .problem = missing + ", and no terminal (" + kNoTerminal + ")"},
      {.name = "the window asked for, in a terminal",
       .forced = "qt",
       .frontEnd = FrontEnd::kNone,
       .problem = "INSTRUMENT_SEARCH_UI=qt, but " + missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The display probes report no problem, so only the forced value and the terminal decide.
    const Surroundings surroundings{.displayProblem = [] { return std::string(); },
                                    .seenDisplayProblem = [] { return std::string(); },
                                    .terminalProblem = c.terminal};
    const FrontEndChoice choice = WithoutWindow(c.forced, surroundings, missing);
    EXPECT_EQ(choice.frontEnd, c.frontEnd);
    EXPECT_EQ(choice.problem, c.problem);
  }
}

}  // namespace
