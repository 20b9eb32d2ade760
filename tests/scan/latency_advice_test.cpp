// The advice about an FTDI adapter's latency timer: only where the timeout does not cover it.
#include "scan/latency_advice.h"

#include <gmock/gmock.h>

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

scan::PortTarget Adapter(std::optional<int> latencyMs) {
  scan::PortTarget target;
  target.com = 1;
  target.device = "/dev/ttyUSB0";
  target.usb = serial::UsbFacts{.serial = "A10K1234", .product = "FT232R USB UART", .latencyTimerMs = latencyMs};
  return target;
}

// A request is 8 bytes of 10 bits at 9600 baud, 9 ms rounded up; the margin is 10 ms.
TEST(LatencyAdviceTest, SaidOnlyWhereTheTimeoutDoesNotCoverTheTimer) {
  const struct Case {
    const char* name;
    std::optional<int> latencyMs;
    int timeoutMs;
    bool advised;
  } cases[] = {
      {"the default 16 ms against a short timeout", 16, 34, true},
      {"the default 16 ms covered", 16, 35, false},
      {"a timer of 1 ms", 1, 20, false},
      {"no timer (not FTDI)", std::nullopt, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = scan::LatencyAdvice({Adapter(c.latencyMs)}, c.timeoutMs);
    EXPECT_EQ(lines.size(), c.advised ? 1u : 0u);
  }
  EXPECT_THAT(
      scan::LatencyAdvice({Adapter(16)}, 20),
      ElementsAre(AllOf(HasSubstr("--timeout 20 ms may end reads on COM1 "
                                  "[FT232R USB UART, serial A10K1234] before replies begin"),
                        HasSubstr("up to 16 ms; give at least --timeout 35"), HasSubstr("ATTR{latency_timer}=\"1\""))));
  scan::PortTarget plain;
  plain.device = "/dev/ttyS0";
  EXPECT_THAT(scan::LatencyAdvice({plain}, 1), IsEmpty());
}

}  // namespace
