// The frame trace that INSTRUMENT_SEARCH_TRACE=1 turns on: every frame sent and received,
// in hex, on standard error. Off by default; when off it costs one flag test per call.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/wintypes.h"

namespace serial {

// True when INSTRUMENT_SEARCH_TRACE is set to anything but "" or "0" (read on each call;
// callers ask once per open port or per map rebuild).
bool TraceRequested();

enum class Direction { kSent, kReceived };

// "COM1 -> 00 05 04 00 10 01 00 1A  (3 ms)", "COM1 <- (nothing)  (203 ms)": the port, the
// direction, the bytes and the time since the port was opened. `wanted` is how many bytes a
// write was given; fewer sent is noted.
std::string FormatFrameTrace(int comNumber, Direction direction, const BYTE* bytes, std::size_t count,
                             std::size_t wanted, std::chrono::milliseconds sinceOpen);

}  // namespace serial
