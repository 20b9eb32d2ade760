// What the program looks up in the window module once it has loaded it (window_module.h).
#include "platform/qt/qt_program.h"

extern "C" {

extern const char instrument_search_qt_build[];
const char instrument_search_qt_build[] = IS_WINDOW_MODULE_BUILD;

int instrument_search_qt_run(const char* programName);
int instrument_search_qt_run(const char* programName) { return qt_window::RunProgram(programName); }
}
