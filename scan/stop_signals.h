// SIGINT, SIGTERM and SIGHUP stop a scan instead of killing the program, so that every port is
// closed and what was found so far is printed. The handler only sets flags. A second one, of
// any of the three, ends the program at once by that signal's default action, for a user who
// will not wait, but lifts the exclusive marks of the ports first (see port_marks.h).
#pragma once

#include <atomic>

namespace scan {

// From now on SIGINT, SIGTERM and SIGHUP set `stop` and are remembered; SIGPIPE is ignored (a
// closed stdout is an error of the write, not a reason to die with ports open). Installed
// first thing, so that no signal finds the program without them. `stop` must outlive the
// program's use of signals.
void InstallStopSignals(std::atomic<bool>& stop);

// The signal that stopped the scan, 0 when none did.
int CaughtStopSignal();

}  // namespace scan
