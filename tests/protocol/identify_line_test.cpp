// Identification and port discovery end to end: the link object, the POSIX serial layer and
// simulated instruments on pseudo-terminals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/beep/message_beep.h"
#include "protocol/instrument_link.h"
#include "tests/support/cp1251_matchers.h"
#include "tests/support/simulated_ports.h"

namespace {

using sim::Bytes;
using test_support::Cp1251Eq;
using ::testing::ElementsAreArray;

// The identity requests the program must send to address 5: param 0, 1, 2.
const Bytes kAskName5 = {0x00, 0x05, 0x04, 0x00, 0x10, 0x00, 0x00, 0x19};
// The date and maker requests differ from kAskName5 only in the param byte and the checksum, each
// one higher per step.
const Bytes kAskDate5 = {0x00, 0x05, 0x04, 0x00, 0x10, 0x01, 0x00, 0x1A};
const Bytes kAskMaker5 = {0x00, 0x05, 0x04, 0x00, 0x10, 0x02, 0x00, 0x1B};

using IdentifyLineTest = test_support::SimulatedPortsTest;

// Identify opens port 1 itself and asks params 0, 1 and 2 in order; the coded name, date and maker
// replies come back as the expanded texts, compared in UTF-8 against the CP1251 strings.
TEST_F(IdentifyLineTest, WorkedIdentityTravelsAsThreeRequests) {
  ASSERT_TRUE(Simulate("delay 3\naddress 5 name ZRN101 date 150303 maker VELTRA\n"));
  CInstrumentLink link;
  EXPECT_EQ(link.Identify(1, 5), LINK_OK);
  EXPECT_THAT(link.m_name, Cp1251Eq("ВАРНИСТ ЗРН-101"));
  EXPECT_THAT(link.m_date, Cp1251Eq("15.03.03"));
  EXPECT_THAT(link.m_maker, Cp1251Eq("НПП \"ВЕЛТРА\""));
  EXPECT_THAT(simulator_->Requests(1), ElementsAreArray({kAskName5, kAskDate5, kAskMaker5}));
}

TEST_F(IdentifyLineTest, OutcomesOfTheIdentityRequests) {
  // One scenario serves every case on port 1, so the simulator's request log grows across the
  // cases.
  ASSERT_TRUE(
      Simulate("pace instant\n"
               "address 5 name ZRN101 date 150303 maker VELTRA\n"
               "address 9 error 2\n"
               "address 10 name PVT205 date 15.03.04 param 2 silent\n"
               "address 11 name ZRN101 param 1 error 4\n"
               "address 12 param 0 text ZRN101 echo-param 1\n"
               "address 13 param 0 text ZRN101 echo-address 14\n"
               "address 15 param 0 text ZRN101 badsum\n"
               "address 16 name \"Прибор 1\" date 150303 maker PLANT1\n"));
  // A failed name request (error code, bad frame or silence) ends identification with its result;
  // after a good name the result is LINK_OK, a failed date leaves the date empty and skips the
  // maker (two requests), and a silent maker leaves only the maker empty.
  struct Case {
    const char* name;
    int address;
    int result;
    const char* nameText;
    const char* date;
    const char* maker;
    // The requests this case adds on port 1; fewer than 3 shows where identification stopped.
    std::size_t requests;
  } cases[] = {
      {"instrument answering all three", 5, LINK_OK, "ВАРНИСТ ЗРН-101", "15.03.03", "НПП \"ВЕЛТРА\"", 3},
      {"error reply to the name", 9, 2, "", "", "", 1},
      {"maker silent", 10, LINK_OK, "ВАРНИСТ ПВТ-205", "15.03.04", "", 3},
      {"error reply to the date", 11, LINK_OK, "ВАРНИСТ ЗРН-101", "", "", 2},
      {"wrong param echo", 12, LINK_BAD_FRAME, "", "", "", 1},
      {"wrong address echo", 13, LINK_BAD_FRAME, "", "", "", 1},
      {"bad checksum", 15, LINK_BAD_FRAME, "", "", "", 1},
      {"texts that match no code", 16, LINK_OK, "Прибор 1", "15.03.03", "PLANT1", 3},
      {"nobody at the address", 20, LINK_NO_REPLY, "", "", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the call because the log is cumulative; each case counts only its own requests.
    const std::size_t before = simulator_->Requests(1).size();
    // A new link per case so no text carries over from the previous address.
    CInstrumentLink link;
    EXPECT_EQ(link.Identify(1, c.address), c.result);
    EXPECT_THAT(link.m_name, Cp1251Eq(c.nameText));
    EXPECT_THAT(link.m_date, Cp1251Eq(c.date));
    EXPECT_THAT(link.m_maker, Cp1251Eq(c.maker));
    EXPECT_EQ(simulator_->Requests(1).size() - before, c.requests);
  }
}

// Reads the demo scenario file named by IS_DEMO_SCENARIO and checks the two addresses it presents
// on COM1.
TEST_F(IdentifyLineTest, DemoScenarioShowsOneInstrumentAndOneError) {
  std::ifstream file(IS_DEMO_SCENARIO);
  std::ostringstream text;
  text << file.rdbuf();
  ASSERT_TRUE(Simulate(text.str()));
  CInstrumentLink link;
  link.FindPorts();
  // m_ports[0] counts the ports found; one here, COM1.
  EXPECT_EQ(link.m_ports[0], 1);
  EXPECT_EQ(link.Identify(1, 5), LINK_OK);
  EXPECT_THAT(link.m_name, Cp1251Eq("ВАРНИСТ ЗРН-101"));
  EXPECT_THAT(link.m_date, Cp1251Eq("15.03.03"));
  EXPECT_THAT(link.m_maker, Cp1251Eq("НПП \"ВЕЛТРА\""));
  CInstrumentLink errorLink;
  // Identify's result 2 is the error code of the reply from address 9.
  EXPECT_EQ(errorLink.Identify(1, 9), 2);
}

// m_ports[0] is the length of the unbroken run from COM1 and elements 1 to 8 flag COM1 to COM8; a
// port after a gap is neither counted nor flagged, so COM4 past a missing COM3 is dropped and a
// vanished COM1 gives all zeros.
TEST_F(IdentifyLineTest, FindPortsCountsTheUnbrokenRunFromCom1) {
  struct Case {
    const char* name;
    const char* scenario;
    int hangUp;  // a port that has vanished before the probe; 0: none
    std::array<int, 9> expected;
  } cases[] = {
      {"two ports", "port 1\nport 2\n", 0, {2, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"gap after COM2", "port 1\nport 2\nport 4\n", 0, {2, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"COM2 vanished", "port 1\nport 2\nport 3\n", 2, {1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"COM1 vanished", "port 1\nport 2\n", 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"all eight", "port 1\nport 2\nport 3\nport 4\nport 5\nport 6\nport 7\nport 8\n", 0, {8, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Simulate(c.scenario));
    // Hanging up before the probe stands for an adapter pulled out earlier.
    if (c.hangUp) simulator_->HangUp(c.hangUp);
    const long beeps = MessageBeepCount();
    CInstrumentLink link;
    link.FindPorts();
    EXPECT_THAT(link.m_ports, ElementsAreArray(c.expected));
    EXPECT_EQ(MessageBeepCount(), beeps) << "the probe is silent";
    // A second probe starts from a cleared table.
    link.FindPorts();
    EXPECT_THAT(link.m_ports, ElementsAreArray(c.expected));
  }
}

}  // namespace
