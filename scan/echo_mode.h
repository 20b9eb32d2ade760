// How the scan treats a line that returns every request before the instrument's reply: a
// two-wire RS-485 adapter with local echo hears its own transmission.
#pragma once

namespace scan {

enum class EchoMode {
  kAuto,  // each port shows whether it echoes: the first two addresses asked both read their own request first
  kOn,    // every port echoes: the copy of the request at the start of each read is dropped
  kOff,   // no port echoes: every byte read is the instrument's
};

}  // namespace scan
