// instrument-scan on Windows: the stop requests first, the standard streams in UTF-8 for as
// long as the program runs, then the program.
#include "scan/port_scan.h"
#include "scan/program.h"
#include "scan/stop_signals.h"
#include "scan/win32/utf8_console.h"

int main(int argc, char** argv) {
  scan::ScanControl control;
  scan::InstallStopSignals(control.stop);
  const scan::Utf8Console console;
  return scan::RunProgram(argc, argv, control);
}
