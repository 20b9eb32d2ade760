// Standard streams on Windows: a terminal is a console, and a process has one console at most,
// so two streams that are both consoles are the same one.
#include "scan/standard_streams.h"

#include <windows.h>

namespace scan {

namespace {

bool IsConsole(DWORD standardHandle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

}  // namespace

bool StderrShowsProgress() { return IsConsole(STD_ERROR_HANDLE); }

bool StdoutAndStderrShareATerminal() { return IsConsole(STD_OUTPUT_HANDLE) && IsConsole(STD_ERROR_HANDLE); }

bool StdoutIsAFile() { return GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_DISK; }

}  // namespace scan
