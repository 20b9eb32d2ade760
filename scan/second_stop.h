// A second request to stop, the same on every system. The user, the terminal or a supervisor
// will not wait for the scan to close its ports (one may be blocked in a call that never
// returns), but the results gathered so far are still due: while a scan runs it names the
// writer that puts them out (SecondStopWriter), and each system's stop handling
// (stop_signals.h) calls WriteAtSecondStop, then ends the program with the first request's
// status.
#pragma once

#include <functional>

namespace scan {

// Names `write` as what a second request does while this object lives. `write` returns false
// when the results are being written already, by the scan itself, which then ends the program.
// It runs on the thread that takes the request, one call at a time.
class SecondStopWriter {
 public:
  explicit SecondStopWriter(std::function<bool()> write);
  ~SecondStopWriter();
  SecondStopWriter(const SecondStopWriter&) = delete;
  SecondStopWriter& operator=(const SecondStopWriter&) = delete;
};

// True when the program may end now: the results are written, or there is no scan whose
// results are due (the port list, or a scan that wrote its own); false when the scan is
// writing them and ends the program itself.
bool WriteAtSecondStop();

}  // namespace scan
