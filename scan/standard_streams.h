// What the program's standard output and standard error are connected to, asked the way each
// system answers it.
//
// Every system defines StderrShowsProgress, StdoutAndStderrShareATerminal and StdoutIsAFile,
// in its own standard_streams.cpp (scan/linux/, scan/win32/).
#pragma once

namespace scan {

// Standard error is a terminal, where the progress line is rewritten in place.
bool StderrShowsProgress();

// Standard output and standard error are one terminal: what the program writes to one is
// seen with the other.
bool StdoutAndStderrShareATerminal();

// Standard output is a file on a disk: nobody reads it line by line as it is written (a
// terminal, a pipe or a socket may have a reader who does).
bool StdoutIsAFile();

}  // namespace scan
