#include "scan/stop_signals.h"

#include <signal.h>

#include "scan/port_marks.h"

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

void Handle(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int stop : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, stop);
  ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void InstallStopSignals(std::atomic<bool>& stop) {
  g_stop = &stop;
  ::signal(SIGPIPE, SIG_IGN);
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) Handle(signalNumber);
}

int CaughtStopSignal() { return g_caughtSignal.load(); }

}  // namespace scan
