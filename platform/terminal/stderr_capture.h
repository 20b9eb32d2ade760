// What the process writes to standard error while a dialog is drawn on the terminal (a port
// that cannot be opened, the serial trace, a library's warning) would land in the picture and
// be lost with the alternate screen. While captured, descriptor 2 is a pipe that a thread of
// its own empties into memory as the bytes arrive, so a writer never waits for the user
// interface; the bytes are written out, in order, to the real standard error once the terminal
// has been handed back. One capture at a time, for the whole process.
#pragma once

#include <cstddef>

namespace terminal {

// What is kept of a capture: the first this many bytes. Bytes past it are read (so writers
// never block) and counted, and the write-out ends with a line saying how many were dropped
// and how to keep them all.
inline constexpr std::size_t kKeptStderrBytes = std::size_t{1} << 20;

// Whether standard error is the terminal that `terminalFd` is open on (the same character
// device); a file, a pipe or another terminal is not.
bool StderrIsTerminal(int terminalFd);

// Puts a pipe in place of descriptor 2 and starts the thread that keeps what arrives, the
// first `limit` bytes of it. Returns false, and leaves descriptor 2 as it was, when a capture
// is already running or a pipe, a descriptor, the memory or the thread cannot be had.
bool BeginStderrCapture(std::size_t limit = kKeptStderrBytes);

// Puts the original descriptor 2 back, stops and joins the thread, and writes what was kept to
// standard error, followed by the dropped-bytes line when there were any. Does nothing when no
// capture runs.
void EndStderrCapture();

// The same for a fatal signal's handler, with async-signal-safe calls only: descriptor 2 back,
// the thread told to stop taking bytes, the kept bytes and then what is still in the pipe
// written to the original standard error. The thread is not joined: the process is dying.
void EndStderrCaptureInSignalHandler();

}  // namespace terminal
