// Runs the program's application object on the terminal backend.
#pragma once

namespace terminal {

// Chooses a UTF-8 character type, takes over the terminal on standard input and output, serves
// every window with the terminal backend and runs the class library's entry routine. When the
// program ends (also by SIGINT, SIGTERM or SIGHUP) the terminal is restored and the log is
// printed to standard output as UTF-8. Returns the process's exit status: 1 with one line on
// standard error when the terminal cannot be used; 128 + the signal's number after a signal.
int RunTerminalProgram(const char* programName);

}  // namespace terminal
