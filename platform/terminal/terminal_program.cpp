#include "platform/terminal/terminal_program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/classlib/afxwin.h"
#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/text/stderr_messages.h"
#include "platform/text/terminal_escape.h"

namespace terminal {

namespace {

// The controlling terminal, for drawing while standard output goes to a file or a pipe.
constexpr char kControllingTerminal[] = "/dev/tty";

void PrintLog(const std::string& log) {
  if (log.empty()) return;
  std::fwrite(log.data(), 1, log.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

std::string TerminalProblem() {
  if (!isatty(STDIN_FILENO)) return "standard input is not a terminal";
  if (isatty(STDOUT_FILENO)) return {};
  const int tty = open(kControllingTerminal, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return "standard output is not a terminal, and there is no controlling terminal";
  close(tty);
  return {};
}

int RunTerminalProgram() {
  ChooseUtf8CharacterType();
  // With standard output redirected the screen goes to the terminal itself, the log to the file.
  std::FILE* drawing = isatty(STDOUT_FILENO) ? stdout : std::fopen(kControllingTerminal, "we");
  if (drawing == nullptr) drawing = stdout;
  CursesTerminal screen(stdin, drawing);
  if (!screen.Ready()) {
    messages::Say("cannot use the terminal: " + EscapeForTerminal(screen.Problem()));
    return 1;
  }
  TerminalBackend backend(screen, [&screen, &backend](int signal) {
    // The windows are left as they are: the process ends here, and the kernel closes its ports.
    screen.Restore();
    PrintLog(backend.KeptLog());
    _exit(128 + signal);
  });
  window::InstallBackend(&backend);
  const int status = AfxWinMain();
  window::InstallBackend(nullptr);
  screen.Restore();
  if (drawing != stdout) std::fclose(drawing);
  PrintLog(backend.KeptLog());
  return status;
}

}  // namespace terminal
