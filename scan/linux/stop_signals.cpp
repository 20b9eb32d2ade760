#include "scan/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <thread>

#include "scan/linux/port_marks.h"
#include "scan/program_info.h"
#include "scan/second_stop.h"

namespace scan {

namespace {

std::atomic<int> g_caughtSignal{0};
std::atomic<bool>* g_stop = nullptr;  // set once, before the requests are taken

sigset_t StopRequests() {
  sigset_t requests;
  sigemptyset(&requests);
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&requests, signalNumber);
  return requests;
}

// Takes the requests one after the other, for the life of the process. Distinct signals never
// merge, and one of a kind sent again after the first was taken is taken again, so every
// request after the first is a second one.
[[noreturn]] void TakeStopRequests() {
  const sigset_t requests = StopRequests();
  for (;;) {
    int signalNumber = 0;
    if (::sigwait(&requests, &signalNumber) != 0) continue;
    int first = 0;
    if (g_caughtSignal.compare_exchange_strong(first, signalNumber)) {
      g_stop->store(true);
      continue;
    }
    // The marks go first: the ports are then free for the next program even when standard
    // output takes the results slowly.
    LiftPortMarks();
    if (WriteAtSecondStop()) ::_exit(StatusAfterStop());
  }
}

}  // namespace

void InstallStopSignals(std::atomic<bool>& stop) {
  g_stop = &stop;
  ::signal(SIGPIPE, SIG_IGN);
  // Blocked here, before any other thread starts, and so in every thread the program makes:
  // only the thread that waits for them takes them.
  const sigset_t requests = StopRequests();
  ::pthread_sigmask(SIG_BLOCK, &requests, nullptr);
  std::thread(TakeStopRequests).detach();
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
