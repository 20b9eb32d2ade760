// The frame trace that INSTRUMENT_SEARCH_TRACE=1 turns on: every frame sent and received,
// in hex, on standard error. Off by default; when off it costs one flag test per call.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/serial/read_result.h"
#include "platform/wintypes.h"

namespace serial {

// True when INSTRUMENT_SEARCH_TRACE is set to anything but "" or "0" (read on each call;
// callers ask once per open port or per map rebuild).
bool TraceRequested();

// "COM1 -> 00 05 04 00 10 01 00 1A  (3 ms)": the port, the bytes and the time since the port
// was opened. `wanted` is how many bytes the write was given; fewer sent is noted.
std::string FormatWriteTrace(int comNumber, const BYTE* bytes, std::size_t sent, std::size_t wanted,
                             std::chrono::milliseconds sinceOpen);

// "COM1 <- 00 05 0A ...  (interval timeout)  (67 ms)", "COM1 <- (nothing: hang-up)  (12 ms)":
// the bytes a read stored, how the read ended and the time since the port was opened. A
// silent instrument ends by the total timeout; an unplugged adapter by a hang-up.
std::string FormatReadTrace(int comNumber, const BYTE* bytes, const ReadResult& result,
                            std::chrono::milliseconds sinceOpen);

// How a read ended, in the trace's words: "count reached", "interval timeout", "total
// timeout", "at once", "first bytes", "hang-up", "failed: " and the system's reason.
std::string DescribeReadEnd(const ReadResult& result);

}  // namespace serial
