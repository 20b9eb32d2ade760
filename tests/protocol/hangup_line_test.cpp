// A serial device that vanishes while the program uses it (an adapter pulled out): every call
// returns promptly with a sensible result, and the program goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <thread>

#include "platform/beep/message_beep.h"
#include "protocol/instrument_link.h"
#include "tests/support/cp1251_matchers.h"
#include "tests/support/simulated_ports.h"

namespace {

using sim::Bytes;
using test_support::Cp1251Eq;
using test_support::MillisecondsOf;
using ::testing::ElementsAreArray;

using HangUpLineTest = test_support::SimulatedPortsTest;

TEST_F(HangUpLineTest, DeviceVanishingDuringAnExchange) {
  struct Case {
    const char* name;
    const char* scenario;
    int result;
    std::size_t arrived;  // reply bytes that came before the line went
  } cases[] = {
      {"before the reply", "hangup after 1\naddress 5 name ZRN101\n", LINK_NO_REPLY, 0},
      {"in the middle of the reply", "hangup after 1 bytes 7\naddress 5 name ZRN101\n", LINK_BAD_FRAME, 7},
      {"on a silent address", "delay 30\nhangup after 1\n", LINK_NO_REPLY, 0},
  };
  const Bytes reply = sim::EncodeFrame(5, CMD_READ_PARAM, 0, 0, Bytes{'Z', 'R', 'N', '1', '0', '1'});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Simulate(c.scenario));
    CInstrumentLink link;
    link.m_portNumber = 1;
    int result = -1;
    const double ms = MillisecondsOf([&] { result = link.Exchange(5, CMD_READ_PARAM, 0, 0, 0); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Bytes(link.m_rxFrame, link.m_rxFrame + c.arrived),
              Bytes(reply.begin(), reply.begin() + static_cast<long>(c.arrived)));
    // A hang-up ends the read at once instead of after the 200 ms of a silent line.
    EXPECT_LT(ms, 180.0);
    EXPECT_TRUE(simulator_->IsHungUp(1));

    // The device is gone: the next exchange cannot open it, beeps and says so.
    const long beeps = MessageBeepCount();
    EXPECT_EQ(link.Exchange(5, CMD_READ_PARAM, 0, 0, 0), LINK_PORT_ERROR);
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
  }
}

TEST_F(HangUpLineTest, DeviceVanishingDuringIdentifyKeepsWhatWasRead) {
  ASSERT_TRUE(Simulate("pace instant\nhangup after 2\naddress 5 name ZRN101 date 150303 maker VELTRA\n"));
  CInstrumentLink link;
  EXPECT_EQ(link.Identify(1, 5), LINK_OK);
  EXPECT_THAT(link.m_name, Cp1251Eq("ВАРНИСТ ЗРН-101"));
  EXPECT_THAT(link.m_date, Cp1251Eq(""));
  // The date request went unanswered, so the maker is never asked for.
  EXPECT_THAT(link.m_maker, Cp1251Eq(""));
  EXPECT_EQ(simulator_->Requests(1).size(), 2u);

  CInstrumentLink gone;
  EXPECT_EQ(gone.Identify(1, 5), LINK_PORT_ERROR);
}

TEST_F(HangUpLineTest, ProbeAfterADeviceVanishedMidSearch) {
  ASSERT_TRUE(Simulate("port 1\naddress 5 name ZRN101\nport 2\nhangup after 1\naddress 5 name ZRN101\nport 3\n"));
  CInstrumentLink start;
  start.FindPorts();
  EXPECT_THAT(start.m_ports, ElementsAreArray({3, 1, 1, 1, 0, 0, 0, 0, 0}));

  // The search polls COM2 and the adapter is pulled out under the exchange.
  CInstrumentLink tick;
  EXPECT_EQ(tick.Identify(2, 5), LINK_NO_REPLY);
  ASSERT_TRUE(simulator_->IsHungUp(2));

  // The next Start finds the run broken at COM2; COM1 still answers.
  CInstrumentLink again;
  again.FindPorts();
  EXPECT_THAT(again.m_ports, ElementsAreArray({1, 1, 0, 0, 0, 0, 0, 0, 0}));
  CInstrumentLink first;
  EXPECT_EQ(first.Identify(1, 5), LINK_OK);
}

TEST_F(HangUpLineTest, ProbesWhileADeviceVanishes) {
  // Whenever the plug is pulled relative to the probes, each probe sees either all three
  // ports or the run broken at COM2; never a hang, a crash or a table with holes.
  ASSERT_TRUE(Simulate("port 1\nport 2\nport 3\n"));
  const std::array<int, 9> all = {3, 1, 1, 1, 0, 0, 0, 0, 0};
  const std::array<int, 9> broken = {1, 1, 0, 0, 0, 0, 0, 0, 0};
  std::set<std::array<int, 9>> seen;
  std::thread puller([&] { simulator_->HangUp(2); });
  for (int probe = 0; probe < 50; ++probe) {
    CInstrumentLink link;
    link.FindPorts();
    std::array<int, 9> table;
    std::copy(std::begin(link.m_ports), std::end(link.m_ports), table.begin());
    seen.insert(table);
  }
  puller.join();
  CInstrumentLink last;
  last.FindPorts();
  EXPECT_THAT(last.m_ports, ElementsAreArray(broken));
  seen.erase(all);
  seen.erase(broken);
  EXPECT_TRUE(seen.empty()) << "a probe saw another table";
}

}  // namespace
