#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/signal_action.h"
#include "platform/terminal/stderr_capture.h"

namespace terminal {

namespace {

constexpr int kWakingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Every signal whose handler is put back: ours, and what the terminal library sets.
constexpr int kKeptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything the handlers use, in one place.
struct SignalState {
  int pipe[2] = {-1, -1};
  bool takenOver = false;
  struct sigaction kept[std::size(kKeptSignals)];  // the process's own, before the take-over
  struct sigaction windowChange;                   // the terminal library's, which a resize goes on to
  int inputFd = -1;
  struct termios modes;
  bool haveModes = false;
  int outputFd = -1;
  char restoreBytes[256];
  std::size_t restoreLength = 0;
};

SignalState g_signals;

// The ending signals and a resize write their number to the pipe; the wait reads it there.
// SIGWINCH also goes on to the handler it had before (ncurses notes the new size in its own),
// since the wait then asks ncurses for the size.
void WriteToSignalPipe(int signalNumber) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signalNumber);
  if (g_signals.pipe[1] >= 0) (void)!write(g_signals.pipe[1], &byte, 1);
  const struct sigaction& next = g_signals.windowChange;
  if (signalNumber == SIGWINCH && !(next.sa_flags & SA_SIGINFO) && next.sa_handler != SIG_DFL &&
      next.sa_handler != SIG_IGN) {
    next.sa_handler(signalNumber);
  }
  errno = saved;
}

// A crash: hand the terminal back with async-signal-safe calls only, show what was written to
// standard error meanwhile (the crash's own message too), then die of the signal (the handler
// was installed with SA_RESETHAND, so the raise meets the default action).
void HandBackOnFatalSignal(int signalNumber) {
  if (g_signals.outputFd >= 0 && g_signals.restoreLength > 0) {
    (void)!write(g_signals.outputFd, g_signals.restoreBytes, g_signals.restoreLength);
  }
  if (g_signals.haveModes) tcsetattr(g_signals.inputFd, TCSANOW, &g_signals.modes);
  EndStderrCaptureInSignalHandler();
  raise(signalNumber);
}

void KeepCrashRestore(const CrashRestore& restore) {
  g_signals.inputFd = restore.inputFd;
  g_signals.modes = restore.modes;
  g_signals.haveModes = restore.haveModes;
  g_signals.outputFd = restore.outputFd;
  g_signals.restoreLength = std::min(restore.bytes.size(), sizeof g_signals.restoreBytes);
  std::memcpy(g_signals.restoreBytes, restore.bytes.data(), g_signals.restoreLength);
}

}  // namespace

void KeepProcessHandlers() {
  if (g_signals.takenOver) return;
  for (std::size_t i = 0; i < std::size(kKeptSignals); ++i) sigaction(kKeptSignals[i], nullptr, &g_signals.kept[i]);
}

void TakeOverSignals(const CrashRestore& restore) {
  KeepCrashRestore(restore);
  if (g_signals.takenOver) return;
  if (g_signals.pipe[0] < 0 && pipe2(g_signals.pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_signals.pipe[0] = g_signals.pipe[1] = -1;
  }
  sigaction(SIGWINCH, nullptr, &g_signals.windowChange);
  for (const int signalNumber : kWakingSignals) platform::SetSignalHandler(signalNumber, WriteToSignalPipe);
  // SA_NODEFER: the signal raised again from within the handler is not held back.
  for (const int signalNumber : kFatalSignals)
    platform::SetSignalHandler(signalNumber, HandBackOnFatalSignal, SA_RESETHAND | SA_NODEFER);
  g_signals.takenOver = true;
}

void HandBackSignals() {
  if (!g_signals.takenOver) return;
  for (std::size_t i = 0; i < std::size(kKeptSignals); ++i) sigaction(kKeptSignals[i], &g_signals.kept[i], nullptr);
  g_signals.restoreLength = 0;
  g_signals.takenOver = false;
}

int SignalPipe() { return g_signals.pipe[0]; }

}  // namespace terminal
