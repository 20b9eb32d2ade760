// The program's entry point: the one application object, then the class library's entry
// routine on the Qt window backend.
#include "app/search_app.h"
#include "platform/qt/qt_program.h"

namespace {

// Constructed before main runs, as the class library expects of the application object.
CSearchApp theApp;

}  // namespace

int main(int argc, char** argv) { return qt_window::RunProgram(argc > 0 ? argv[0] : "instrument-search"); }
