// instrument-scan on Linux: the stop signals first, then the program.
#include "scan/port_scan.h"
#include "scan/program.h"
#include "scan/stop_signals.h"

int main(int argc, char** argv) {
  scan::ScanControl control;
  scan::InstallStopSignals(control.stop);
  return scan::RunProgram(argc, argv, control);
}
