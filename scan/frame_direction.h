// Which way a frame went, among frames heard on a line that this program did not ask on: another
// master's traffic, or all of it with --monitor. A read request and an instrument's reply
// without data to it are the same bytes, so a frame alone does not always tell; the frame after
// it does.
#pragma once

#include <chrono>

#include "platform/wintypes.h"

namespace scan {

// A frame byte for byte a read request of its address, param and element.
bool IsRequestShaped(const BYTE* frame);

// What the pairing of a request with its reply looks at in a frame heard `at`.
struct HeardFrame {
  int address;
  int param;
  int element;
  std::chrono::steady_clock::time_point at;
};

HeardFrame HeardAt(const BYTE* frame, std::chrono::steady_clock::time_point at);

// A reply to `earlier` may still come at `now`: a reply's time (LINK_READ_TOTAL_MS) has not
// passed since it.
bool ReplyMayStillCome(const HeardFrame& earlier, std::chrono::steady_clock::time_point now);

// `later` is the reply to `earlier`, the two one exchange: a frame of the same address, param
// and element within a reply's time after it.
bool IsReplyTo(const HeardFrame& later, const HeardFrame& earlier);

}  // namespace scan
