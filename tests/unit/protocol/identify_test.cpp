// Identification: the three requests, the texts made of their replies, and which strings each
// outcome leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "link_fixture.h"
#include "platform/beep/message_beep.h"
#include "tests/support/cp1251_matchers.h"
#include "tests/support/instrument_frames.h"

namespace {

using namespace std::string_view_literals;
using test_support::Bytes;
using test_support::Cp1251;
using test_support::Cp1251Eq;
using test_support::ErrorReply;
using test_support::ParamReply;

// Every reply is built with this address, so a reply that carries another address is a bad frame.
constexpr int kAddress = 9;

// Identify sends three requests, each command 16 with element 0 and no data, for params 0, 1 and
// 2. It opens port 4 for each one, closes it again afterwards, and keeps the port in m_portNumber.
TEST_F(LinkTest, IdentifyAsksForParams012OnItsPort) {
  device_.SetPresence(4, Presence::kPresent);
  // request[5] is the param byte of the request, so each request is answered for the param it
  // asked for.
  device_.SetResponder([](int, const Bytes& request) { return ParamReply(200, request[5], "X"); });

  EXPECT_EQ(link_.Identify(4, 200), LINK_OK);

  EXPECT_EQ(link_.m_portNumber, 4);
  const std::vector<Bytes> expected = {test_support::Frame(200, 16, 0, 0, ""), test_support::Frame(200, 16, 1, 0, ""),
                                       test_support::Frame(200, 16, 2, 0, "")};
  EXPECT_EQ(device_.Writes(), expected);
  EXPECT_EQ(device_.OpenAttempts(), (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(device_.OpenPorts(), 0);
}

// Each case answers its own param with `data`; the other params answer "-".
TEST_F(LinkTest, IdentityTextsFollowTheModelDateAndMakerRules) {
  // A model code is replaced by its text and keeps exactly the three bytes after it as the number,
  // zero bytes included; other data has its zero bytes dropped and is otherwise kept. A date of
  // six bytes, each '0' to '9', becomes three dotted pairs, so 150304 gives 15.03.04. A maker code
  // at the start of the data is replaced whatever follows it, but a code cut short stays as it is.
  struct Case {
    const char* name;
    int param;
    std::string_view data;
    std::string_view expected;
  };
  const Case cases[] = {
      {"first model code", 0, "ZRN101", "ВАРНИСТ ЗРН-101"},
      {"second model code", 0, "PVT205", "ВАРНИСТ ПВТ-205"},
      {"bytes after the model number are dropped", 0, "ZRN101-A", "ВАРНИСТ ЗРН-101"},
      {"zero bytes after a model code are kept", 0, "ZRN7\0\0"sv, "ВАРНИСТ ЗРН-7\0\0"sv},
      {"no model code", 0, "ZRX101", "ZRX101"},
      {"model codes are case-sensitive", 0, "zrn101", "zrn101"},
      {"zero bytes are skipped", 0, "TEST\0\0\x31"sv, "TEST1"},
      {"code page 1251 bytes pass unchanged", 0, "\xC8\xC7\xCC-3", "ИЗМ-3"},
      {"no data bytes", 0, "", ""},
      {"six digits get dots", 1, "150304", "15.03.04"},
      {"eight bytes are not six digits", 1, "15.03.04", "15.03.04"},
      {"seven digits", 1, "1503041", "1503041"},
      {"zero byte among six", 1, "15030\0"sv, "15030"},
      {"blank among six", 1, "15 304", "15 304"},
      {"0 and 9 are digits", 1, "091909", "09.19.09"},
      {"slash, the byte before 0, is no digit", 1, "15030/", "15030/"},
      {"colon, the byte after 9, is no digit", 1, ":50304", ":50304"},
      {"maker code", 2, "VELTRA", "НПП \"ВЕЛТРА\""},
      {"maker code followed by more", 2, "VELTRA2", "НПП \"ВЕЛТРА\""},
      {"other maker", 2, "PLANT1", "PLANT1"},
      {"maker code cut short", 2, "VELTR", "VELTR"},
  };
  // A new device and backend per case, so queued replies and recorded writes do not carry over
  // from one case to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serial::FakeDevice fresh;
    fresh.SetPresence(1, Presence::kPresent);
    fresh.SetResponder([&c](int, const Bytes& request) {
      return ParamReply(kAddress, request[5], request[5] == c.param ? c.data : "-");
    });
    serial::ScopedBackend use(fresh);
    CInstrumentLink identified;

    ASSERT_EQ(identified.Identify(1, kAddress), LINK_OK);

    // Indexed by the case's param: 0 is the name, 1 the date and 2 the maker.
    const CString* texts[] = {&identified.m_name, &identified.m_date, &identified.m_maker};
    EXPECT_THAT(*texts[c.param], Cp1251Eq(c.expected));
  }
}

// A model code with fewer than three bytes after it takes the checksum and whatever follows
// the frame on the line.
TEST_F(LinkTest, ModelNumberReachesPastAShortReply) {
  // A reply with three data bytes has 10 bytes before its checksum, so reply[10] is the checksum.
  // The three bytes after the code are that checksum, 'Q' and 'R', and 'S' is left out.
  const Bytes reply = test_support::Concat(ParamReply(kAddress, 0, "ZRN"), {'Q', 'R', 'S'});
  device_.QueueReply(reply);
  ASSERT_EQ(link_.Identify(1, kAddress), LINK_OK);
  std::string expected = Cp1251("ВАРНИСТ ЗРН-");
  expected += static_cast<char>(reply[10]);
  expected += "QR";
  EXPECT_EQ(link_.m_name.Bytes(), expected);
}

// "old" marks a string Identify did not touch.
TEST_F(LinkTest, OutcomesLeaveTheStringsOfWhatWasRead) {
  const Bytes name = ParamReply(kAddress, 0, "PVT205");
  const Bytes date = ParamReply(kAddress, 1, "150304");
  const Bytes maker = ParamReply(kAddress, 2, "VELTRA");
  struct Case {
    const char* name;
    std::vector<Bytes> replies;
    int result;
    std::string_view expectedName, expectedDate, expectedMaker;
    int requests;
  };
  // A failure on the name request is returned as the result and leaves all three strings alone. A
  // later failure still gives LINK_OK, empties the string that failed, leaves the strings after it
  // and ends the requests, so a failed date request is the last one sent.
  const Case cases[] = {
      {"silence at the address", {{}}, LINK_NO_REPLY, "old", "old", "old", 1},
      {"name request reports an error", {ErrorReply(kAddress, 0, 3)}, 3, "old", "old", "old", 1},
      {"name reply is a bad frame", {ParamReply(kAddress + 1, 0, "PVT205")}, LINK_BAD_FRAME, "old", "old", "old", 1},
      {"date request fails", {name, {}}, LINK_OK, "ВАРНИСТ ПВТ-205", "", "old", 2},
      {"maker request reports an error",
       {name, date, ErrorReply(kAddress, 2, 4)},
       LINK_OK,
       "ВАРНИСТ ПВТ-205",
       "15.03.04",
       "",
       3},
      {"all three read", {name, date, maker}, LINK_OK, "ВАРНИСТ ПВТ-205", "15.03.04", "НПП \"ВЕЛТРА\"", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serial::FakeDevice fresh;
    fresh.SetPresence(1, Presence::kPresent);
    for (const Bytes& reply : c.replies) fresh.QueueReply(reply);
    serial::ScopedBackend use(fresh);
    CInstrumentLink identified;
    // All three start as "old", so a string Identify never touched differs from one it emptied.
    identified.m_name = identified.m_date = identified.m_maker = "old";

    EXPECT_EQ(identified.Identify(1, kAddress), c.result);

    EXPECT_THAT(identified.m_name, Cp1251Eq(c.expectedName));
    EXPECT_THAT(identified.m_date, Cp1251Eq(c.expectedDate));
    EXPECT_THAT(identified.m_maker, Cp1251Eq(c.expectedMaker));
    EXPECT_EQ(static_cast<int>(fresh.Writes().size()), c.requests);
  }
}

// A port that will not open gives LINK_PORT_ERROR after a single open attempt and a single beep,
// and the name stays empty.
TEST_F(LinkTest, IdentifyOnAPortThatWillNotOpenBeepsOnceAndReportsIt) {
  const long beepsBefore = MessageBeepCount();
  EXPECT_EQ(link_.Identify(2, kAddress), LINK_PORT_ERROR);
  EXPECT_EQ(MessageBeepCount(), beepsBefore + 1);
  EXPECT_TRUE(link_.m_name.IsEmpty());
  EXPECT_EQ(device_.OpenAttempts(), std::vector<int>{2});
}

}  // namespace
