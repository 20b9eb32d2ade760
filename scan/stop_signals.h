// The requests to end a program (Ctrl-C and its kin) stop a scan instead of killing it, so that
// every port is closed and what was found so far is printed. The handler only sets flags. A
// second request ends the program at once, for a user who will not wait. Declared here,
// defined once for each system:
//  - Linux (scan/stop_signals.cpp): SIGINT, SIGTERM and SIGHUP; a second one of any of the
//    three ends the program by that signal's default action, after lifting the exclusive marks
//    of the ports (see port_marks.h). SIGPIPE is ignored: a closed stdout is an error of the
//    write, not a reason to die with ports open.
//  - Windows (scan/win32/console_stop.cpp): the console's Ctrl-C and Ctrl-Break, and its
//    closing (or the user's logoff or the shutdown).
#pragma once

#include <atomic>

namespace scan {

// From now on a request to end sets `stop` and is remembered. Installed first thing, so that
// no request finds the program without it. `stop` must outlive the program's use of it.
void InstallStopSignals(std::atomic<bool>& stop);

// The exit status of a scan that a request stopped, 0 when none did: 128 + the signal's number,
// as a shell shows it (130 after Ctrl-C, 143 after SIGTERM or a closed console, 129 after
// SIGHUP).
int StatusAfterStop();

}  // namespace scan
