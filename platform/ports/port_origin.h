// Where the path of a port to open came from, which decides how a failed open is explained.
// Plain data, the same on every system.
#pragma once

namespace serial {

enum class Mapping {
  kDiscovered,          // found on the machine
  kNamedByUser,         // given in INSTRUMENT_SEARCH_PORTS
  kNamedOnCommandLine,  // given to the program as an argument (instrument-scan --port PATH)
};

}  // namespace serial
