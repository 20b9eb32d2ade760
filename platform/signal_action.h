// Installing a signal handler: one sigaction call with the mask and flags spelled out, the
// handler that was there before kept for whoever puts it back.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace platform {

// Installs `handler` for `signalNumber` with `flags`; the signals in `blocked` are blocked while
// it runs (the signal itself is, unless SA_NODEFER). The previous action goes to `previous`
// when given.
inline void SetSignalHandler(int signalNumber, void (*handler)(int), int flags = 0,
                             std::initializer_list<int> blocked = {}, struct sigaction* previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  for (const int other : blocked) sigaddset(&action.sa_mask, other);
  sigaction(signalNumber, &action, previous);
}

}  // namespace platform
