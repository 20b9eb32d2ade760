// Request frames as written to the line, and the validation of reply frames into result codes.
#include <gtest/gtest.h>

#include <string>

#include "link_fixture.h"
#include "platform/beep/message_beep.h"
#include "rule_cases.h"
#include "tests/support/instrument_frames.h"

namespace {

using test_support::Bytes;
using test_support::Frame;

// Goes through Exchange rather than the frame rules alone: the data is staged in m_txData, the
// frame checked is the last write the device recorded, and m_txLength must equal its size, 8 bytes
// with no data or 11 with three data bytes.
TEST_F(LinkTest, RequestFramesCarryHeaderDataAndWrappingChecksum) {
  for (const rule_cases::RequestCase& c : rule_cases::RequestCases()) {
    SCOPED_TRACE(c.name);
    std::copy(c.data.begin(), c.data.end(), link_.m_txData);
    link_.Exchange(c.address, c.command, c.param, c.element, static_cast<int>(c.data.size()));
    // Asserted first so back() is never read from an empty write list.
    ASSERT_FALSE(device_.Writes().empty());
    EXPECT_EQ(device_.Writes().back(), c.expected);
    EXPECT_EQ(link_.m_txLength, static_cast<int>(c.expected.size()));
  }
}

TEST_F(LinkTest, DataCountsThatDoNotFitTheFrameAreRefusedBeforeTheLine) {
  struct Case {
    const char* name;
    int dataCount;
    bool sent;
  };
  // LINK_MAX_DATA is the largest count accepted; any count below zero or above it comes back as
  // LINK_BAD_FRAME with nothing written.
  const Case cases[] = {{"negative", -1, false},
                        {"one past the frame", LINK_MAX_DATA + 1, false},
                        {"huge", 1 << 30, false},
                        {"largest that fits", LINK_MAX_DATA, true}};
  // Distinct bytes (i * 7 cut to a byte) let the sent frame show exactly which data bytes were
  // taken.
  for (int i = 0; i < LINK_MAX_DATA; ++i) link_.m_txData[i] = static_cast<BYTE>(i * 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t writesBefore = device_.Writes().size();
    const long beepsBefore = MessageBeepCount();
    const int result = link_.Exchange(5, 16, 0, 0, c.dataCount);
    // Refused or sent, no port stays open and nothing beeps, so a refusal is not treated as a port
    // failure.
    EXPECT_EQ(device_.OpenPorts(), 0);
    EXPECT_EQ(MessageBeepCount(), beepsBefore);
    if (!c.sent) {
      EXPECT_EQ(result, LINK_BAD_FRAME);
      EXPECT_EQ(device_.Writes().size(), writesBefore);
      continue;
    }
    // Nothing queued a reply, hence LINK_NO_REPLY; the largest count fills the buffer, so
    // m_txLength equals LINK_BUFFER_SIZE.
    EXPECT_EQ(result, LINK_NO_REPLY);
    ASSERT_EQ(device_.Writes().size(), writesBefore + 1);
    const std::string data(link_.m_txData, link_.m_txData + c.dataCount);
    EXPECT_EQ(device_.Writes().back(), Frame(5, 16, 0, 0, data));
    EXPECT_EQ(link_.m_txLength, LINK_BUFFER_SIZE);
  }
}

TEST_F(LinkTest, RepliesValidateInOrderIntoResultCodes) {
  for (const rule_cases::ReplyCase& c : rule_cases::ReplyCases()) {
    SCOPED_TRACE(c.name);
    // A new link per case, so each reply lands in a zeroed buffer as the shared cases assume; a
    // short reply would otherwise be judged on bytes left by the previous one.
    CInstrumentLink fresh;
    fresh.m_portNumber = 1;
    device_.QueueReply(c.reply);
    EXPECT_EQ(fresh.Exchange(c.address, 16, c.param, c.element, 0), c.expected);
  }
}

// m_txData follows m_rxFrame. A checksum loop trusting a length field of 1021 would take
// m_txData[0] as the checksum; it is primed to match, so only the bound rejects the reply.
TEST_F(LinkTest, LengthFieldBeyondTheBufferIsRefusedBeforeAnyByteIsSummed) {
  const Bytes reply = {0x00, 0x05, 0xFD, 0x03, 0x10, 0x01, 0x00};
  link_.m_txData[0] = test_support::Sum(reply);
  device_.QueueReply(reply);
  EXPECT_EQ(link_.Exchange(5, 16, 1, 0, 0), LINK_BAD_FRAME);
  // The declared frame length, field 1021 plus 4, stays recorded though the reply is refused.
  EXPECT_EQ(link_.m_rxLength, 1025);
}

}  // namespace
