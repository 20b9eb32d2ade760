#include "scan/stop_signals.h"

#include <signal.h>

namespace scan {

namespace {

// Lock-free atomics are the only shared objects a handler may touch safely.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

std::atomic<int> g_caughtSignal{0};
std::atomic<bool>* g_stop = nullptr;  // set once, before the handler is installed

void OnStopSignal(int signalNumber) {
  g_caughtSignal.store(signalNumber);
  g_stop->store(true);
}

void Handle(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // the next one of its kind takes the default action
  ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void InstallStopSignals(std::atomic<bool>& stop) {
  g_stop = &stop;
  ::signal(SIGPIPE, SIG_IGN);
  Handle(SIGINT);
  Handle(SIGTERM);
}

int CaughtStopSignal() { return g_caughtSignal.load(); }

}  // namespace scan
