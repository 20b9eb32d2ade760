// One exchange of the link object with a simulated instrument over a real pseudo-terminal:
// how the read ends, what a cut reply leaves behind, and bytes that terminals like to eat.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "protocol/instrument_link.h"
#include "tests/support/simulated_ports.h"

namespace {

using sim::Bytes;
using test_support::MillisecondsOf;

constexpr int kParamName = 0;
constexpr int kParamDate = 1;

Bytes RxBytes(const CInstrumentLink& link, std::size_t from, std::size_t to) {
  return Bytes(link.m_rxFrame + from, link.m_rxFrame + to);
}

Bytes NameReply(const std::string& text) {
  return sim::EncodeFrame(5, CMD_READ_PARAM, kParamName, 0, Bytes(text.begin(), text.end()));
}

class ExchangeLineTest : public test_support::SimulatedPortsTest {
 protected:
  int Exchange(int address, int param, int dataCount = 0) {
    return link_.Exchange(address, CMD_READ_PARAM, param, 0, dataCount);
  }

  CInstrumentLink link_;
};

TEST_F(ExchangeLineTest, SilenceEndsTheReadAfterTheTotalTimeout) {
  ASSERT_TRUE(Simulate("address 5 param 1 silent\naddress 5 name ZRN101\n"));
  link_.m_portNumber = 1;
  struct Case {
    const char* name;
    int address;
    int param;
  } cases[] = {{"no instrument at the address", 7, kParamName}, {"instrument silent on the param", 5, kParamDate}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int result = -1;
    const double ms = MillisecondsOf([&] { result = Exchange(c.address, c.param); });
    EXPECT_EQ(result, LINK_NO_REPLY);
    EXPECT_GE(ms, 195.0);
    EXPECT_LT(ms, 400.0);
  }
}

TEST_F(ExchangeLineTest, PacedReplyArrivesWholeAndEndsTheReadEarly) {
  ASSERT_TRUE(Simulate("delay 5\naddress 5 name ZRN101\n"));
  link_.m_portNumber = 1;
  std::fill(std::begin(link_.m_rxFrame), std::end(link_.m_rxFrame), BYTE{0xA5});
  int result = -1;
  const double ms = MillisecondsOf([&] { result = Exchange(5, kParamName); });

  EXPECT_EQ(result, LINK_OK);
  EXPECT_EQ(link_.m_rxLength, 14);
  EXPECT_EQ(RxBytes(link_, 0, 14), NameReply("ZRN101"));
  EXPECT_EQ(RxBytes(link_, 14, 128), Bytes(114, 0));
  // Reaction, 14 characters at 9600 baud and the 40 ms interval; the read must not sit out
  // its 200 ms total once the reply has stopped.
  EXPECT_GE(ms, 5 + 14 * 1.04 + 40 - 2);
  EXPECT_LT(ms, 195.0);
}

TEST_F(ExchangeLineTest, PauseInsideAReplyCutsItOnlyWhenLongerThanTheInterval) {
  struct Case {
    const char* name;
    int pauseMs;
    int result;
    std::size_t arrived;
  } cases[] = {
      {"10 ms pause", 10, LINK_OK, 14},
      // The cut reply is judged on what came: its checksum position reads zero.
      {"80 ms pause", 80, LINK_BAD_FRAME, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(
        Simulate("address 5 param 0 text ZRN101 pause 7 " + std::to_string(c.pauseMs) + "\naddress 5 date 150303\n"));
    CInstrumentLink first;
    first.m_portNumber = 1;
    EXPECT_EQ(first.Exchange(5, CMD_READ_PARAM, kParamName, 0, 0), c.result);
    const Bytes reply = NameReply("ZRN101");
    EXPECT_EQ(RxBytes(first, 0, c.arrived), Bytes(reply.begin(), reply.begin() + static_cast<long>(c.arrived)));
    EXPECT_EQ(RxBytes(first, c.arrived, 128), Bytes(128 - c.arrived, 0));

    // The rest of a cut reply is on the line by now; the next exchange must not take it
    // for the start of its own reply.
    ASSERT_TRUE(simulator_->WaitUntilAnswered(1, std::chrono::seconds(2)));
    CInstrumentLink next;
    next.m_portNumber = 1;
    EXPECT_EQ(next.Exchange(5, CMD_READ_PARAM, kParamDate, 0, 0), LINK_OK);
    EXPECT_EQ(RxBytes(next, 0, 14),
              sim::EncodeFrame(5, CMD_READ_PARAM, kParamDate, 0, Bytes{'1', '5', '0', '3', '0', '3'}));
  }
}

TEST_F(ExchangeLineTest, ControlAndFlowBytesPassUnchangedBothWays) {
  // Each byte stands as address, command, param and element of a request that carries all of
  // them as data; the instrument answers with all of them as data.
  const Bytes special = {0x00, 0x0A, 0x0D, 0x11, 0x13, 0xFF};
  std::string scenario = "pace instant\n";
  for (const BYTE b : special) {
    scenario += "address " + std::to_string(b) + " param " + std::to_string(b) + " data 000A0D1113FF\n";
  }
  ASSERT_TRUE(Simulate(scenario));
  link_.m_portNumber = 1;
  std::copy(special.begin(), special.end(), link_.m_txData);
  for (const BYTE b : special) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{b});
    const std::size_t requestsBefore = simulator_->Requests(1).size();
    EXPECT_EQ(link_.Exchange(b, b, b, b, static_cast<int>(special.size())), LINK_OK);

    const std::vector<Bytes> requests = simulator_->Requests(1);
    ASSERT_EQ(requests.size(), requestsBefore + 1);
    EXPECT_EQ(requests.back(), sim::EncodeFrame(b, b, b, b, special));
    EXPECT_EQ(RxBytes(link_, 0, static_cast<std::size_t>(link_.m_rxLength)), sim::EncodeFrame(b, b, b, b, special));
  }
}

}  // namespace
