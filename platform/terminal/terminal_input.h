// What the terminal reports to the backend: keys as the dialogs understand them, mouse presses,
// a new size, and the signals that end the program.
#pragma once

namespace terminal {

enum class Key {
  kTab,
  kBackTab,
  kEnter,
  kEscape,
  kSpace,
  kHelp,        // F1
  kSystemMenu,  // Alt+Space, F10, Shift+F10, the Menu key
  kClose,       // Alt+F4
  kUp,
  kDown,
  kLeft,
  kRight,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kCharacter,  // any other printable character, in `character`
  kPress,      // the left mouse button, at (x, y)
  kWheelUp,    // at (x, y)
  kWheelDown,  // at (x, y)
  kResize,
  kRepaint,  // Ctrl+L: the whole screen drawn anew
  kSignal,   // SIGINT, SIGTERM or SIGHUP (also the terminal going away), in `signal`
};

struct InputEvent {
  Key key;
  char32_t character = 0;
  int x = 0;
  int y = 0;
  int signal = 0;
};

}  // namespace terminal
