// How a read of a serial port ended, beside how many bytes it brought. The Windows calls give
// the program the count alone; the trace, and code that owns its port objects, can also tell
// a silent instrument from an adapter that was pulled out.
#pragma once

#include <cstddef>

namespace serial {

enum class ReadEnd {
  kCount,       // the requested count arrived
  kInterval,    // ReadIntervalTimeout passed after a byte without another
  kTotal,       // the total timeout passed
  kAtOnce,      // the timeouts ask for what is queued, without waiting
  kFirstBytes,  // the timeouts ask for the first bytes only, and they came
  kHungUp,      // the device hung up: the far side closed, the adapter was unplugged
  kFailed,      // the system refused the read or the wait; `error` says why
};

struct ReadResult {
  std::size_t count = 0;  // bytes stored, from the first position of the buffer on
  ReadEnd end = ReadEnd::kCount;
  int error = 0;  // errno, for kFailed only
};

}  // namespace serial
