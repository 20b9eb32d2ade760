// What the program's standard output and standard error are connected to, asked the way each
// system answers it. Declared here, defined once for each system (scan/terminal_streams.cpp,
// scan/win32/console_streams.cpp).
#pragma once

namespace scan {

// Standard error is a terminal, where the progress line is rewritten in place.
bool StderrShowsProgress();

// Standard output and standard error are one terminal: what the program writes to one is
// seen with the other.
bool StdoutAndStderrShareATerminal();

}  // namespace scan
