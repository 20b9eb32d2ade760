// What the program's standard output and standard error are connected to, asked the way each
// system answers it.
//
// Every system defines StderrShowsProgress and StdoutAndStderrShareATerminal, in its own
// standard_streams.cpp (scan/linux/, scan/win32/).
#pragma once

namespace scan {

// Standard error is a terminal, where the progress line is rewritten in place.
bool StderrShowsProgress();

// Standard output and standard error are one terminal: what the program writes to one is
// seen with the other.
bool StdoutAndStderrShareATerminal();

}  // namespace scan
