// Runs the program's application object on the terminal backend.
#pragma once

#include <string>

namespace terminal {

// Empty when the program can be drawn in a terminal: standard input is one, and so is standard
// output or, when that is redirected, the process's controlling terminal. Otherwise why not,
// in a few words ("standard input is not a terminal").
std::string TerminalProblem();

// Chooses a UTF-8 character type, takes over the terminal (standard input, and standard output
// or else the controlling terminal), serves
// every window with the terminal backend and runs the class library's entry routine. When the
// program ends (also by SIGINT, SIGTERM or SIGHUP) the terminal is restored and the log is
// printed to standard output as UTF-8. Returns the process's exit status: 1 with one line on
// standard error (stderr_messages.h) when the terminal cannot be used; 128 + the signal's number after a
// signal.
int RunTerminalProgram();

}  // namespace terminal
