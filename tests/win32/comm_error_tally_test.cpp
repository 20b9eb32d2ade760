// ClearCommError's error flags tallied as a port's error counters.
#include "scan/win32/comm_error_tally.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using serial::LineCounters;

TEST(CommErrorTally, NothingKnownOfAPortThatDoesNotAnswer) {
  scan::CommErrorTally tally(INVALID_HANDLE_VALUE);
  EXPECT_EQ(tally.Counters(), LineCounters{});
  EXPECT_FALSE(tally.AfterRead());
  EXPECT_EQ(tally.Counters(), LineCounters{});
}

TEST(CommErrorTally, EachFlagAddsOneToItsCounter) {
  const std::nullopt_t none = std::nullopt;
  const struct {
    const char* what;
    DWORD errors;
    LineCounters expected;  // framing, parity, overrun, breaks, bufferOverrun, received, sent
  } cases[] = {
      {"no error", 0, {0, 0, 0, 0, 0, none, none}},
      {"framing", CE_FRAME, {1, 0, 0, 0, 0, none, none}},
      {"parity", CE_RXPARITY, {0, 1, 0, 0, 0, none, none}},
      {"overrun", CE_OVERRUN, {0, 0, 1, 0, 0, none, none}},
      {"break", CE_BREAK, {0, 0, 0, 1, 0, none, none}},
      {"input buffer full", CE_RXOVER, {0, 0, 0, 0, 1, none, none}},
      {"all at once", CE_FRAME | CE_RXPARITY | CE_OVERRUN | CE_BREAK | CE_RXOVER, {1, 1, 1, 1, 1, none, none}},
      // The output buffer full and a mode not supported are no errors of the received line.
      {"other flags", CE_TXFULL | CE_MODE, {0, 0, 0, 0, 0, none, none}},
  };
  for (const auto& c : cases) {
    scan::CommErrorTally tally(INVALID_HANDLE_VALUE);
    tally.Add(c.errors);
    EXPECT_EQ(tally.Counters(), c.expected) << c.what;
  }
}

TEST(CommErrorTally, CountsAddUpOverReads) {
  scan::CommErrorTally tally(INVALID_HANDLE_VALUE);
  tally.Add(CE_FRAME);
  tally.Add(CE_FRAME | CE_OVERRUN);
  tally.Add(0);
  tally.Add(CE_FRAME | CE_BREAK);
  EXPECT_EQ(tally.Counters(), (LineCounters{3, 0, 1, 1, 0, std::nullopt, std::nullopt}));
  // A read after which the port does not answer changes nothing.
  EXPECT_FALSE(tally.AfterRead());
  EXPECT_EQ(tally.Counters(), (LineCounters{3, 0, 1, 1, 0, std::nullopt, std::nullopt}));
}

}  // namespace
