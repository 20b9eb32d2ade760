// The program's entry point: the one application object, then the class library's entry
// routine on the front end that can show it (front_end.h).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/front_end.h"
#include "app/search_app.h"
#include "platform/qt/display_check.h"
#include "platform/qt/process_setup.h"
#include "platform/qt/qt_program.h"
#include "platform/terminal/terminal_program.h"

namespace {

// Constructed before main runs, as the class library expects of the application object.
CSearchApp theApp;

}  // namespace

int main(int argc, char** argv) {
  const char* programName = argc > 0 ? argv[0] : "instrument-search";
  qt_window::PrepareProcess();
  const Surroundings surroundings{
      .displayProblem = [] { return qt_window::DisplayProblem(qt_window::Displays::kAny); },
      .seenDisplayProblem = [] { return qt_window::DisplayProblem(qt_window::Displays::kSeen); },
      .terminalProblem = terminal::TerminalProblem(),
  };
  const FrontEndChoice choice = ChooseFrontEnd(std::getenv("INSTRUMENT_SEARCH_UI"), surroundings);
  switch (choice.frontEnd) {
    case FrontEnd::kWindow:
      return qt_window::RunProgram(programName);
    case FrontEnd::kTerminal:
      return terminal::RunTerminalProgram(programName);
    case FrontEnd::kNone:
      break;
  }
  const std::string path(programName);
  std::fprintf(stderr, "%s: %s\n", path.substr(path.rfind('/') + 1).c_str(), choice.problem.c_str());
  return 1;
}
