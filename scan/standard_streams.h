// What the program's standard output and standard error are connected to, asked the way each
// system answers it. Declared here, defined once for each system (scan/terminal_streams.cpp,
// scan/win32/console_streams.cpp).
#pragma once

namespace scan {

// Standard error is a terminal that can show the progress line (rewritten in place with a
// carriage return and an erase to the end of the line).
bool StderrShowsProgress();

// Standard output and standard error are one terminal: what the program writes to one is
// seen with the other.
bool StdoutAndStderrShareATerminal();

}  // namespace scan
