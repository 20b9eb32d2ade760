// Makes a reading thread wake late, as a process that was stopped and continued, or starved on
// a loaded machine, does: a signal whose handler sleeps, sent to the thread while it waits on
// the line. Whatever reaches the line meanwhile is in the driver's buffer when it wakes.
#pragma once

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <chrono>

namespace test_support {

class LateWake {
 public:
  static constexpr std::chrono::milliseconds kSleep{150};

  LateWake() {
    struct sigaction action {};
    action.sa_handler = &Sleep;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR2, &action, &previous_);
  }
  ~LateWake() { ::sigaction(SIGUSR2, &previous_, nullptr); }
  LateWake(const LateWake&) = delete;
  LateWake& operator=(const LateWake&) = delete;

  // The thread sleeps kSleep inside its handler, then goes on where it was.
  static void Stall(pthread_t thread) { ::pthread_kill(thread, SIGUSR2); }

 private:
  static void Sleep(int) {
    const timespec pause{0, static_cast<long>(std::chrono::nanoseconds(kSleep).count())};
    ::nanosleep(&pause, nullptr);
  }

  struct sigaction previous_ {};
};

}  // namespace test_support
