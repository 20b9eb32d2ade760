// instrument-scan on Windows: the stop requests first, the standard streams in UTF-8 for as
// long as the program runs, then the program.
#include <cstring>
#include <vector>

#include "scan/port_scan.h"
#include "scan/program.h"
#include "scan/stop_signals.h"
#include "scan/win32/utf8_console.h"

namespace {

// `/?` asks for help in every Windows command, wherever it stands among the arguments; no file
// or port can be named so ("?" is never part of a Windows file name), so it means --help here.
std::vector<const char*> WithHelpSwitch(int argc, char** argv) {
  std::vector<const char*> args(argv, argv + argc);
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (std::strcmp(args[i], "/?") == 0) args[i] = "--help";
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  scan::ScanControl control;
  scan::InstallStopSignals(control.stop);
  const scan::Utf8Console console;
  const std::vector<const char*> args = WithHelpSwitch(argc, argv);
  return scan::RunProgram(argc, args.data(), control);
}
