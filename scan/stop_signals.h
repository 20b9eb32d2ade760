// The requests to end a program (Ctrl-C and its kin) stop a scan instead of killing it, so that
// every port is closed and what was found so far is printed. A second request will not wait
// for the ports to close: it writes what the ports have gathered so far at once
// (second_stop.h), then ends the program with the first request's status.
//
// Every system defines InstallStopSignals and StatusAfterStop, in its own stop_signals.cpp:
//  - Linux (scan/linux/stop_signals.cpp): SIGINT, SIGTERM and SIGHUP, taken by a thread of their own
//    (the others never see them), since writing results takes locks and memory that a signal
//    handler must not touch; a second one lifts the exclusive marks of the ports (see
//    port_marks.h) before the results are written. SIGPIPE is ignored: a closed stdout is an
//    error of the write, not a reason to die with ports open.
//  - Windows (scan/win32/stop_signals.cpp): the console's Ctrl-C and Ctrl-Break, and its
//    closing (or the user's logoff or the shutdown).
#pragma once

#include <atomic>

namespace scan {

// From now on a request to end sets `stop` and is remembered. Installed first thing, before
// any other thread starts, so that no request finds the program without it. `stop` must
// outlive the program's use of it.
void InstallStopSignals(std::atomic<bool>& stop);

// The exit status of a scan that a request stopped, 0 when none did: 128 + the signal's number,
// as a shell shows it (130 after Ctrl-C, 143 after SIGTERM or a closed console, 129 after
// SIGHUP).
int StatusAfterStop();

}  // namespace scan
