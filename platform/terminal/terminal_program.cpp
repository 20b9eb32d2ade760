#include "platform/terminal/terminal_program.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/window/afxwin.h"

namespace terminal {

namespace {

void PrintLog(const std::string& log) {
  if (log.empty()) return;
  std::fwrite(log.data(), 1, log.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int RunTerminalProgram(const char* programName) {
  ChooseUtf8CharacterType();
  CursesTerminal screen;
  if (!screen.Ready()) {
    const std::string path(programName);
    std::fprintf(stderr, "%s: cannot use the terminal: %s\n", path.substr(path.rfind('/') + 1).c_str(),
                 screen.Problem().c_str());
    return 1;
  }
  TerminalBackend* current = nullptr;
  TerminalBackend backend(screen, [&screen, &current](int signal) {
    // The windows are left as they are: the process ends here, and the kernel closes its ports.
    screen.Restore();
    if (current) PrintLog(current->KeptLog());
    _exit(128 + signal);
  });
  current = &backend;
  window::InstallBackend(&backend);
  const int status = AfxWinMain();
  window::InstallBackend(nullptr);
  screen.Restore();
  PrintLog(backend.KeptLog());
  return status;
}

}  // namespace terminal
