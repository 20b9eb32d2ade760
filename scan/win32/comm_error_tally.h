// A port's line errors on Windows, as counters. ClearCommError gives no counts, only the error
// flags the driver raised since the last call (and clears them): a tally called after each
// read adds one to each counter whose flag is up. So a count is the number of reads during
// which that error happened, a lower bound of the characters it hit, and a rise means errors
// happened. The counters are those Linux reads from its drivers (platform/ports/line_counters.h):
//
//   CE_FRAME -> framing   CE_RXPARITY -> parity   CE_OVERRUN -> overrun   CE_BREAK -> breaks
//   CE_RXOVER -> bufferOverrun (the driver's input buffer was full)
//
// The characters received and sent are not counted by the system (absent), and nothing is
// known of a port whose driver does not answer ClearCommError.
#pragma once

#include <windows.h>

#include "platform/ports/line_counters.h"

namespace scan {

class CommErrorTally {
 public:
  // Starts on `port` (open, not owned): the flags raised before are dropped, and the error
  // counters start at zero when the port answers, absent when it does not.
  explicit CommErrorTally(HANDLE port);

  // Call after each read: takes the flags raised since the last call (ClearCommError) and adds
  // them. False, and nothing added, when the port does not answer.
  bool AfterRead();

  // One added to each counter whose flag `errors` (ClearCommError's CE_ mask) has; every error
  // counter is known from then on. The other bits are not errors of the line and are left out.
  void Add(DWORD errors);

  const serial::LineCounters& Counters() const { return counters_; }

 private:
  HANDLE port_;
  serial::LineCounters counters_;
};

}  // namespace scan
