#include "scan/stop_signals.h"

#include <signal.h>

#include "platform/signal_action.h"
#include "scan/port_marks.h"
#include "scan/program_info.h"

namespace scan {

namespace {

// Lock-free atomics are the only shared objects a handler may touch safely.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

std::atomic<int> g_caughtSignal{0};
std::atomic<bool>* g_stop = nullptr;  // set once, before the handler is installed

void OnStopSignal(int signalNumber) {
  int first = 0;
  if (g_caughtSignal.compare_exchange_strong(first, signalNumber)) {
    g_stop->store(true);
    return;
  }
  // The second stop: the marks go, then the signal's own action ends the program once this
  // handler returns (the signal is blocked until then).
  LiftPortMarks();
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

}  // namespace

void InstallStopSignals(std::atomic<bool>& stop) {
  g_stop = &stop;
  ::signal(SIGPIPE, SIG_IGN);
  // One stop at a time: each blocks the others while its handler runs.
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    platform::SetSignalHandler(signalNumber, OnStopSignal, 0, {SIGINT, SIGTERM, SIGHUP});
  }
}

int StatusAfterStop() {
  switch (g_caughtSignal.load()) {
    case 0:
      return 0;
    case SIGHUP:
      return kExitHungUp;
    case SIGINT:
      return kExitInterrupted;
    default:
      return kExitTerminated;
  }
}

}  // namespace scan
