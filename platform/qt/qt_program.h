// Runs the program's application object on the Qt backend.
#pragma once

namespace qt_window {

// Prepares the process (PrepareProcess), starts Qt with the program's name as its only argument (no command-line option
// reaches the toolkit), serves every window with the Qt backend and runs the class library's entry routine. Returns the
// process's exit status. The caller has made sure a display can be reached (DisplayProblem); should the toolkit fail
// anyway, the process ends with one line on standard error and status 1.
int RunProgram(const char* programName);

// Settings of the running QApplication that every window relies on (also for tests and tools).
void PrepareApplication();

}  // namespace qt_window
