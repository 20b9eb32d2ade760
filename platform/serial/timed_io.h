// Blocking reads and writes with the Windows COMMTIMEOUTS meanings, over a non-blocking
// terminal descriptor. Time is taken from the monotonic clock; every wait is one ppoll, so
// nothing spins while the line is quiet.
#pragma once

#include <cstddef>

#include "platform/serial/read_result.h"
#include "platform/serial/winserial.h"

namespace serial {

inline constexpr DWORD MAXDWORD = 0xFFFFFFFFu;

// Reads up to `count` bytes into buffer[0..] and says how many arrived and how the read
// ended; nothing past them is written. The read ends
//  - when `count` bytes have arrived (kCount);
//  - when ReadIntervalTimeout ms pass after a byte without another (kInterval; the first byte
//    starts this clock; 0 = no interval limit);
//  - ReadTotalTimeoutMultiplier x count + ReadTotalTimeoutConstant ms after it began (kTotal;
//    both 0 = no total limit);
//  - at once when the device hangs up (kHungUp: the far side closed, the adapter was
//    unplugged) or a read or wait fails (kFailed, with its errno); what arrived before stays.
// A total of more than a year counts as no limit. Windows' special combinations hold too:
// all three 0 waits for the full count; ReadIntervalTimeout = MAXDWORD with both totals 0
// returns at once with what is queued (kAtOnce); ReadIntervalTimeout = MAXDWORD and
// multiplier = MAXDWORD with a constant between 0 and MAXDWORD waits up to the constant for
// the first bytes and returns as soon as any are there (kFirstBytes).
ReadResult ReadWithTimeouts(int fd, BYTE* buffer, std::size_t count, const COMMTIMEOUTS& timeouts);

// Writes `count` bytes, giving up WriteTotalTimeoutMultiplier x count +
// WriteTotalTimeoutConstant ms after it began (both 0 = no limit) or when the device hangs
// up; returns how many were handed to the driver. It does not wait for them to leave the
// wire (tcdrain can block for ever on a stuck line).
std::size_t WriteWithTimeouts(int fd, const BYTE* data, std::size_t count, const COMMTIMEOUTS& timeouts);

}  // namespace serial
