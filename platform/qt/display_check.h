// Whether the toolkit can reach a display, asked before it starts: Qt itself aborts, and dumps
// core, when it cannot.
#pragma once

#include <string>

namespace qt_window {

enum class Displays {
  kAny,   // any platform the toolkit can start on, offscreen and minimal included
  kSeen,  // only one that shows the window to someone: offscreen and minimal count as no display
};

// Empty when a display of the kind asked for is reachable (or, for kAny, none is needed);
// otherwise why not, in a few words without a line break ("DISPLAY is not set").
std::string DisplayProblem(Displays displays);

}  // namespace qt_window
