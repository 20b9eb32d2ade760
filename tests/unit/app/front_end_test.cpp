// Which front end shows the program: the window when a display answers, else the terminal when
// there is one, else nothing and a line saying why; INSTRUMENT_SEARCH_UI forces a choice.
#include "app/front_end.h"

#include <gtest/gtest.h>

namespace {

constexpr char kNoDisplay[] = "no display: DISPLAY is not set (start it in a graphical session)";

TEST(FrontEndTest, ChoosesWhatCanShowTheProgram) {
  struct Case {
    const char* forced;
    bool display;
    bool onTerminal;
    FrontEnd frontEnd;
    std::string problem;
  };
  const Case cases[] = {
      {nullptr, true, true, FrontEnd::kWindow, ""},
      {nullptr, false, true, FrontEnd::kTerminal, ""},
      {"", false, true, FrontEnd::kTerminal, ""},
      {nullptr, false, false, FrontEnd::kNone, kNoDisplay},
      {"terminal", true, true, FrontEnd::kTerminal, ""},
      {"terminal", true, false, FrontEnd::kNone, "INSTRUMENT_SEARCH_UI=terminal, but there is no terminal to draw in"},
      {"qt", true, false, FrontEnd::kWindow, ""},
      {"qt", false, true, FrontEnd::kNone, kNoDisplay},
      {"curses", true, true, FrontEnd::kNone, "INSTRUMENT_SEARCH_UI must be \"qt\" or \"terminal\", not \"curses\""},
  };
  for (const Case& c : cases) {
    int asked = 0;
    const FrontEndChoice choice = ChooseFrontEnd(
        c.forced,
        [&] {
          ++asked;
          return c.display ? std::string() : std::string(kNoDisplay);
        },
        c.onTerminal);
    const std::string name = std::string(c.forced ? c.forced : "(unset)") + (c.display ? " display" : "") +
                             (c.onTerminal ? " terminal" : "");
    EXPECT_EQ(choice.frontEnd, c.frontEnd) << name;
    EXPECT_EQ(choice.problem, c.problem) << name;
    // The display is asked only when the window is a candidate: connecting to it takes time.
    if (c.forced && std::string(c.forced) == "terminal") {
      EXPECT_EQ(asked, 0) << name;
    }
  }
}

}  // namespace
