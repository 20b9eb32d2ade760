// Whether the toolkit can reach a display, asked before it starts: Qt itself aborts, and dumps
// core, when it cannot.
#pragma once

#include <string>

namespace qt_window {

// Empty when a display is reachable or none is needed (offscreen); otherwise one line saying why not.
std::string DisplayProblem();

// From now on a fatal toolkit error is one line on standard error and exit status 1, not an abort.
void ExitQuietlyOnToolkitFailure();

}  // namespace qt_window
