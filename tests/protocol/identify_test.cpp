// Identification: the three requests, the texts made of their replies, and which strings each
// outcome leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "link_fixture.h"
#include "platform/beep/message_beep.h"
#include "rule_cases.h"
#include "tests/support/cp1251_matchers.h"
#include "tests/support/instrument_frames.h"

namespace {

using rule_cases::kAddress;
using test_support::Bytes;
using test_support::Cp1251;
using test_support::Cp1251Eq;
using test_support::ParamReply;

TEST_F(LinkTest, IdentifyAsksForParams012OnItsPort) {
  device_.SetPresence(4, Presence::kPresent);
  // The responder echoes request byte 5, the param, so every request gets a valid reply for the
  // param it asked.
  device_.SetResponder([](int, const Bytes& request) { return ParamReply(200, request[5], "X"); });

  EXPECT_EQ(link_.Identify(4, 200), LINK_OK);

  // Identify keeps its port argument in m_portNumber.
  EXPECT_EQ(link_.m_portNumber, 4);
  const std::vector<Bytes> expected = {test_support::Frame(200, 16, 0, 0, ""), test_support::Frame(200, 16, 1, 0, ""),
                                       test_support::Frame(200, 16, 2, 0, "")};
  EXPECT_EQ(device_.Writes(), expected);
  // The port is opened once per request and closed after each, leaving none open.
  EXPECT_EQ(device_.OpenAttempts(), (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(device_.OpenPorts(), 0);
}

// Each case answers its own param with `data`; the other params answer "-".
TEST_F(LinkTest, IdentityTextsFollowTheModelDateAndMakerRules) {
  for (const rule_cases::IdentityTextCase& c : rule_cases::IdentityTextCases()) {
    SCOPED_TRACE(c.name);
    // A device of the case's own, installed by ScopedBackend for this iteration only, so the
    // fixture's device_ and link_ stay untouched.
    serial::FakeDevice fresh;
    fresh.SetPresence(1, Presence::kPresent);
    fresh.SetResponder([&c](int, const Bytes& request) {
      return ParamReply(kAddress, request[5], request[5] == c.param ? c.data : "-");
    });
    serial::ScopedBackend use(fresh);
    CInstrumentLink identified;

    ASSERT_EQ(identified.Identify(1, kAddress), LINK_OK);

    // Indexed by param in the case table's order: 0 name, 1 date, 2 maker.
    const CString* texts[] = {&identified.m_name, &identified.m_date, &identified.m_maker};
    EXPECT_THAT(*texts[c.param], Cp1251Eq(c.expected));
  }
}

// A model code with fewer than three bytes after it takes the checksum and whatever follows
// the frame on the line.
TEST_F(LinkTest, ModelNumberReachesPastAShortReply) {
  const Bytes reply = test_support::Concat(ParamReply(kAddress, 0, "ZRN"), {'Q', 'R', 'S'});
  device_.QueueReply(reply);
  ASSERT_EQ(link_.Identify(1, kAddress), LINK_OK);
  // reply[10] is the checksum: seven header bytes and three data bytes precede it, and the model
  // number takes it plus 'Q' and 'R' from after the frame.
  std::string expected = Cp1251("ВАРНИСТ ЗРН-");
  expected += static_cast<char>(reply[10]);
  expected += "QR";
  EXPECT_EQ(link_.m_name.Bytes(), expected);
}

TEST_F(LinkTest, OutcomesLeaveTheStringsOfWhatWasRead) {
  for (const rule_cases::OutcomeCase& c : rule_cases::OutcomeCases()) {
    SCOPED_TRACE(c.name);
    serial::FakeDevice fresh;
    fresh.SetPresence(1, Presence::kPresent);
    for (const Bytes& reply : c.replies) fresh.QueueReply(reply);
    serial::ScopedBackend use(fresh);
    CInstrumentLink identified;
    // Preset to "old" so the cases can tell texts left untouched from ones identification cleared.
    identified.m_name = identified.m_date = identified.m_maker = "old";

    EXPECT_EQ(identified.Identify(1, kAddress), c.result);

    EXPECT_THAT(identified.m_name, Cp1251Eq(c.expectedName));
    EXPECT_THAT(identified.m_date, Cp1251Eq(c.expectedDate));
    EXPECT_THAT(identified.m_maker, Cp1251Eq(c.expectedMaker));
    // Each write is one request, counted on the case's own device.
    EXPECT_EQ(static_cast<int>(fresh.Writes().size()), c.requests);
  }
}

// Only COM1 is present in the fixture, so opening COM2 fails: one beep, LINK_PORT_ERROR, no name,
// and no further open attempts.
TEST_F(LinkTest, IdentifyOnAPortThatWillNotOpenBeepsOnceAndReportsIt) {
  const long beepsBefore = MessageBeepCount();
  EXPECT_EQ(link_.Identify(2, kAddress), LINK_PORT_ERROR);
  EXPECT_EQ(MessageBeepCount(), beepsBefore + 1);
  EXPECT_TRUE(link_.m_name.IsEmpty());
  EXPECT_EQ(device_.OpenAttempts(), std::vector<int>{2});
}

}  // namespace
