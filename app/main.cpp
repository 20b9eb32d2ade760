// The program's entry point: the one application object, then the class library's entry
// routine on the front end that can show it (front_end.h). The Qt window is a module loaded
// only when it is about to show (window_module.h); the program itself links no Qt.
#include <cstdlib>

#include "app/front_end.h"
#include "app/search_app.h"
#include "platform/qt/display_check.h"
#include "platform/qt/process_setup.h"
#include "platform/qt/window_module.h"
#include "platform/terminal/terminal_program.h"
#include "platform/text/stderr_messages.h"
#include "platform/text/terminal_escape.h"

namespace {

// Constructed before main runs, as the class library expects of the application object.
CSearchApp theApp;

}  // namespace

int main(int argc, char** argv) {
  const char* programName = argc > 0 ? argv[0] : "instrument-search";
  messages::SetProgramName(programName);
  qt_window::PrepareProcess();
  const char* forced = std::getenv("INSTRUMENT_SEARCH_UI");
  const Surroundings surroundings{
      .displayProblem = [] { return qt_window::DisplayProblem(qt_window::Displays::kAny); },
      .seenDisplayProblem = [] { return qt_window::DisplayProblem(qt_window::Displays::kSeen); },
      .terminalProblem = terminal::TerminalProblem(),
  };
  FrontEndChoice choice = ChooseFrontEnd(forced, surroundings);
  if (choice.frontEnd == FrontEnd::kWindow) {
    const qt_window::WindowModule window = qt_window::LoadWindowModule();
    if (window.run) return window.run(programName);
    choice = WithoutWindow(forced, surroundings, window.problem);
  }
  // The problem names outside text (the module's path, the value of INSTRUMENT_SEARCH_UI).
  if (!choice.problem.empty()) messages::Say(EscapeForTerminal(choice.problem));
  if (choice.frontEnd == FrontEnd::kTerminal) return terminal::RunTerminalProgram();
  return 1;
}
