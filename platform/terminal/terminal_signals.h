// The signals of a terminal that the program has taken over. SIGINT, SIGTERM, SIGHUP and
// SIGWINCH write their number to a pipe that the input wait watches (the handler does nothing
// else a signal handler may not); a fatal signal hands the terminal back as far as a crashing
// process can (the bytes that leave the alternate screen, the saved modes, the kept standard
// error) and then dies of the signal. Handing back restores every
// handler that was there before the terminal was taken over. One terminal is taken over at a
// time; the state of all of this is one record, since handlers take no context.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

namespace terminal {

// What a fatal signal writes and sets to hand the terminal back.
struct CrashRestore {
  int inputFd = -1;  // its modes are set back to `modes` when `haveModes`
  struct termios modes {};
  bool haveModes = false;
  int outputFd = -1;       // receives `bytes`
  std::string_view bytes;  // leave the alternate screen, show the cursor, ... (copied)
};

// Keeps the handlers the process has now, before the terminal library installs its own (ncurses
// sets SIGWINCH, SIGINT, SIGTERM and SIGTSTP where they are at their defaults): HandBackSignals
// puts these back.
void KeepProcessHandlers();

// Installs the handlers. SIGWINCH goes on to the handler found here (the terminal library's).
// Calling it again while taken over only renews the crash restore.
void TakeOverSignals(const CrashRestore& restore);

// Puts back every handler that KeepProcessHandlers kept, SIGWINCH and the fatal signals'
// included.
void HandBackSignals();

// The read end of the pipe that the ending signals and SIGWINCH write their numbers to, -1
// before the first TakeOverSignals. Non-blocking.
int SignalPipe();

}  // namespace terminal
