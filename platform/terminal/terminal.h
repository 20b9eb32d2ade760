// The terminal as the backend sees it: a size, a picture to show, a bell, and input with a
// time limit. The ncurses terminal (curses_terminal.h) is the real one; tests supply their own.
#pragma once

#include <chrono>
#include <optional>

#include "platform/terminal/screen_grid.h"
#include "platform/terminal/terminal_input.h"

namespace terminal {

struct ScreenSize {
  int columns;
  int rows;
};

class Terminal {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~Terminal() = default;
  virtual ScreenSize Size() = 0;
  // Shows `grid`, which has the terminal's current size.
  virtual void Show(const ScreenGrid& grid) = 0;
  // Forgets what the terminal shows, so that the next Show draws every cell anew (Ctrl+L, when
  // something else has written over the picture). A terminal that draws every cell each time
  // has nothing to forget.
  virtual void ForgetShown() {}
  virtual void Bell() = 0;
  // The next input event, waiting at most `timeout` (none: without limit); nothing when the
  // time ran out first.
  virtual std::optional<InputEvent> WaitForInput(std::optional<std::chrono::milliseconds> timeout) = 0;
  virtual Clock::time_point Now() { return Clock::now(); }
};

}  // namespace terminal
