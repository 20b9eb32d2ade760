// An FTDI adapter holds received bytes back for its latency timer (16 ms unless set), so the
// first byte of a reply reaches the program that much later. A --timeout shorter than the
// request's time on the line plus the timer plus a margin ends reads before replies begin;
// the scan says so before it starts. It changes nothing on the machine.
#pragma once

#include <string>
#include <vector>

#include "scan/port_scan.h"

namespace scan {

// A sentence for each port whose adapter's latency timer the timeout does not cover, escaped for
// a terminal: the timer's value, the shortest timeout that covers it and the udev rule that sets
// the timer to 1 ms.
std::vector<std::string> LatencyAdvice(const std::vector<PortTarget>& targets, int timeoutMs);

}  // namespace scan
