// The link on a real Windows COM port: COM1 under Wine is a pseudo-terminal of the simulator
// (run-with-simulator, com1.scenario), which checks the request frames it received once the
// program has ended (com1.requests, in the order of the tests here).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "protocol/instrument_link.h"
#include "tests/support/cp1251_matchers.h"

namespace {

using namespace std::chrono_literals;
using test_support::Cp1251Eq;

TEST(ComPortLinkTest, IdentifyReadsTheInstrumentAtAddress5) {
  CInstrumentLink link;
  ASSERT_EQ(link.Identify(1, 5), LINK_OK);
  EXPECT_THAT(link.m_name, Cp1251Eq("ВАРНИСТ ЗРН-101"));
  EXPECT_THAT(link.m_date, Cp1251Eq("15.03.03"));
  EXPECT_THAT(link.m_maker, Cp1251Eq("НПП \"ВЕЛТРА\""));
}

// The read waits out its 200 ms total timeout; the bounds leave room for a busy machine.
TEST(ComPortLinkTest, SilentAddressGivesNoReplyAfterTheTotalTimeout) {
  CInstrumentLink link;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(link.Identify(1, 6), LINK_NO_REPLY);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, 150ms);
  EXPECT_LT(elapsed, 2s);
}

}  // namespace
