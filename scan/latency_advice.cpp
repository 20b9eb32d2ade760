#include "scan/latency_advice.h"

#include "platform/text/terminal_escape.h"
#include "protocol/frame_rules.h"
#include "protocol/line_settings.h"
#include "scan/report_format.h"

namespace scan {

namespace {

// For the instrument's own reaction, which the program cannot know.
constexpr int kMarginMs = 10;

constexpr char kUdevRule[] =
    "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", ATTR{latency_timer}=\"1\"";

// The time a request takes on the line, rounded up: start bit, data, parity and stop bits of
// each of its bytes at the line's speed.
int RequestMs() {
  DCB line;
  FillLinkLineSettings(line);
  const int bitsPerByte = 1 + line.ByteSize + (line.Parity == NOPARITY ? 0 : 1) + (line.StopBits == ONESTOPBIT ? 1 : 2);
  const int bits = FRAME_OVERHEAD * bitsPerByte * 1000;
  const int baud = static_cast<int>(line.BaudRate);
  return (bits + baud - 1) / baud;
}

}  // namespace

std::vector<std::string> LatencyAdvice(const std::vector<PortTarget>& targets, int timeoutMs) {
  std::vector<std::string> lines;
  const int requestMs = RequestMs();
  for (const PortTarget& target : targets) {
    if (!target.usb || !target.usb->latencyTimerMs) continue;
    const int latency = *target.usb->latencyTimerMs;
    const int needed = requestMs + latency + kMarginMs;
    if (timeoutMs >= needed) continue;
    lines.push_back("--timeout " + std::to_string(timeoutMs) + " ms may end reads on " +
                    EscapeForTerminal(PortLabel(ReportOf(target))) + " [" +
                    EscapeForTerminal(serial::AdapterName(*target.usb)) +
                    "] before replies begin: its latency timer holds received bytes up to " + std::to_string(latency) +
                    " ms; give at least --timeout " + std::to_string(needed) +
                    ", or set the timer to 1 ms with the udev rule " + kUdevRule);
  }
  return lines;
}

}  // namespace scan
