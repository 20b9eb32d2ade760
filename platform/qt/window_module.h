// The Qt window lives in a module of its own, loaded only when the window is about to show: the
// program itself links no Qt, so a machine that never shows the window needs none. The module
// calls back into the program for the dialog layer and the class library, which exist once, in
// the program.
#pragma once

#include <string>

namespace qt_window {

// What the module exports, by its C name (module_entry.cpp).
inline constexpr char kRunSymbol[] = "instrument_search_qt_run";
// The module's RunProgram (qt_program.h).
using RunFunction = int (*)(const char* programName);

struct WindowModule {
  RunFunction run = nullptr;  // null when the module cannot be used
  std::string problem;        // then why, in a few words without a line break
};

// Where the module of the program at `executable` is: a path fixed at build time relative to the
// executable's folder, so that the build tree and an installed tree both work.
std::string WindowModulePath(const std::string& executable);

// Loads the running program's module. The path comes from the program's own file
// (/proc/self/exe), never from the current directory or the environment, and the module's file
// must be whole and of the same build as the program (ModuleFileProblem) before it is mapped.
WindowModule LoadWindowModule();

}  // namespace qt_window
