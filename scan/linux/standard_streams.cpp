// Standard streams on Linux: a terminal is a tty, and two streams share one when they are the
// same device.
#include "scan/standard_streams.h"

#include <sys/stat.h>
#include <unistd.h>

namespace scan {

bool StderrShowsProgress() { return ::isatty(STDERR_FILENO) != 0; }

bool StdoutAndStderrShareATerminal() {
  struct stat out {};
  struct stat err {};
  return ::isatty(STDOUT_FILENO) && ::isatty(STDERR_FILENO) && ::fstat(STDOUT_FILENO, &out) == 0 &&
         ::fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

bool StdoutIsAFile() {
  struct stat out {};
  return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode);
}

}  // namespace scan
