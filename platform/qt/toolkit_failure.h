// A toolkit that fails to start ends the program with a line, not with an abort and a core.
#pragma once

namespace qt_window {

// From now on a fatal toolkit error is one line on standard error and exit status 1, not an abort.
void ExitQuietlyOnToolkitFailure();

}  // namespace qt_window
