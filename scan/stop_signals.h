// SIGINT and SIGTERM stop a scan instead of killing the program, so that every port is closed
// and what was found so far is printed. The handler only sets flags; a second signal of the
// same kind kills the program as usual, for a user who will not wait for the current
// exchange.
#pragma once

#include <atomic>

namespace scan {

// From now on SIGINT and SIGTERM set `stop` and are remembered; SIGPIPE is ignored (a closed
// stdout is an error of the write, not a reason to die with ports open). `stop` must outlive
// the program's use of signals.
void InstallStopSignals(std::atomic<bool>& stop);

// The signal that stopped the scan, 0 when none did.
int CaughtStopSignal();

}  // namespace scan
