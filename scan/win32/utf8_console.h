// The program's standard output and standard error on Windows carry UTF-8, as on Linux: the
// same bytes whether they go to a file, a pipe or the console. The C runtime writes them
// unchanged (binary mode: a line ends with a line feed alone, which the console shows as a new
// line), and when either stream is a console, the console's output code page is 65001
// (CP_UTF8) while the program runs and goes back to what it was when the program leaves,
// whichever way it leaves: a return from main, or the end of a second stop request. A stream
// that is a console is fully buffered (every writer of the program flushes what it wrote), so
// a text reaches the console in one write: a console that decodes each write on its own
// (Wine's) would otherwise see the two bytes of a Cyrillic letter apart.
#pragma once

namespace scan {

// While it lives, the standard streams are prepared as above.
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;
};

// Gives the console back its code page, once, whichever thread asks first: main's, as the
// program returns, or the one the system runs the console's control handler on.
void GiveConsoleBack();

}  // namespace scan
