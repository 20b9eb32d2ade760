// The line every exchange uses: 9600 baud 8N1 without handshake, and the timeouts of one
// request and its reply. Filled into a caller's records, so each port can keep its own.
#pragma once

#include "platform/serial/winserial.h"

// A read ends this long after the latest byte...
inline constexpr DWORD LINK_READ_INTERVAL_MS = 40;
// ...or this long after it began.
inline constexpr DWORD LINK_READ_TOTAL_MS = 200;

// 9600 baud, 8 data bits, no parity, one stop bit. No flow control of any kind and DTR and
// RTS held off, so a three-wire cable suffices; zero bytes are kept, every frame starts with
// one. Every field of `settings` is written.
void FillLinkLineSettings(DCB& settings);

// A read ends LINK_READ_INTERVAL_MS after the latest byte, or LINK_READ_TOTAL_MS after it
// began; a write of n bytes gets 10 ms per byte plus 100 ms. Every field is written.
void FillLinkTimeouts(COMMTIMEOUTS& timeouts);
