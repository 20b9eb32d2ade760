// Request frames as written to the line, and the validation of reply frames into result codes.
#include <gtest/gtest.h>

#include <string>

#include "link_fixture.h"
#include "platform/beep/message_beep.h"
#include "tests/support/instrument_frames.h"

namespace {

using test_support::Bytes;
using test_support::ErrorReply;
using test_support::Frame;
using test_support::ParamReply;

// The frame with its checksum made right again after a test changed a byte.
Bytes Resummed(Bytes frame) {
  // Pops the old checksum and appends the sum of the remaining bytes, so a frame changed by
  // WithByte fails only on the changed byte and not also on its checksum.
  frame.pop_back();
  frame.push_back(test_support::Sum(frame));
  return frame;
}

// Takes the frame by value, so the caller's frame stays unchanged and one good reply can seed
// several cases.
Bytes WithByte(Bytes frame, std::size_t index, BYTE value) {
  frame[index] = value;
  return frame;
}

// The layout, from the first case, is 0x00, the address, a 16-bit length with the low byte first,
// the command, the param, the element, the data and a checksum. The length is the frame size less
// four (8 bytes give 4, 11 give 7). The checksum is the low byte of the sum of all bytes before
// it: 0x05+0x04+0x10 = 0x19, and 0xFF+0x04+0xFC = 0x1FF leaves 0xFF. Fields 0x105, 0x110, 0x101
// and 0x102 send 0x05, 0x10, 0x01 and 0x02, which sum to 0x1C.
TEST_F(LinkTest, RequestFramesCarryHeaderDataAndWrappingChecksum) {
  struct Case {
    const char* name;
    int address, command, param, element;
    Bytes data;
    Bytes expected;
  };
  const Case cases[] = {
      {"param 0", 5, 16, 0, 0, {}, {0x00, 0x05, 0x04, 0x00, 0x10, 0x00, 0x00, 0x19}},
      {"param 1", 5, 16, 1, 0, {}, {0x00, 0x05, 0x04, 0x00, 0x10, 0x01, 0x00, 0x1A}},
      {"param 2", 5, 16, 2, 0, {}, {0x00, 0x05, 0x04, 0x00, 0x10, 0x02, 0x00, 0x1B}},
      {"three data bytes",
       5,
       16,
       1,
       0,
       {0x01, 0x02, 0x03},
       {0x00, 0x05, 0x07, 0x00, 0x10, 0x01, 0x00, 0x01, 0x02, 0x03, 0x23}},
      {"sum 0x1FF wraps to 0xFF", 255, 252, 0, 0, {}, {0x00, 0xFF, 0x04, 0x00, 0xFC, 0x00, 0x00, 0xFF}},
      {"only the low 8 bits of each field are sent",
       0x105,
       0x110,
       0x101,
       0x102,
       {},
       {0x00, 0x05, 0x04, 0x00, 0x10, 0x01, 0x02, 0x1C}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exchange takes only a count and sends the bytes already in m_txData, so the data is placed
    // there first.
    std::copy(c.data.begin(), c.data.end(), link_.m_txData);
    link_.Exchange(c.address, c.command, c.param, c.element, static_cast<int>(c.data.size()));
    ASSERT_FALSE(device_.Writes().empty());
    EXPECT_EQ(device_.Writes().back(), c.expected);
    EXPECT_EQ(link_.m_txLength, static_cast<int>(c.expected.size()));
  }
}

// A count below zero or above LINK_MAX_DATA gives LINK_BAD_FRAME with nothing written and no beep.
// LINK_MAX_DATA itself is sent and, with no reply queued, gives LINK_NO_REPLY. In every case the
// port is left closed.
TEST_F(LinkTest, DataCountsThatDoNotFitTheFrameAreRefusedBeforeTheLine) {
  struct Case {
    const char* name;
    int dataCount;
    bool sent;
  };
  const Case cases[] = {{"negative", -1, false},
                        {"one past the frame", LINK_MAX_DATA + 1, false},
                        {"huge", 1 << 30, false},
                        {"largest that fits", LINK_MAX_DATA, true}};
  // Each byte i*7, wrapped to 8 bits, differs from its neighbours by 7, so a byte sent from the
  // wrong place changes the frame.
  for (int i = 0; i < LINK_MAX_DATA; ++i) link_.m_txData[i] = static_cast<BYTE>(i * 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t writesBefore = device_.Writes().size();
    const long beepsBefore = MessageBeepCount();
    const int result = link_.Exchange(5, 16, 0, 0, c.dataCount);
    EXPECT_EQ(device_.OpenPorts(), 0);
    EXPECT_EQ(MessageBeepCount(), beepsBefore);
    if (!c.sent) {
      EXPECT_EQ(result, LINK_BAD_FRAME);
      EXPECT_EQ(device_.Writes().size(), writesBefore);
      continue;
    }
    EXPECT_EQ(result, LINK_NO_REPLY);
    ASSERT_EQ(device_.Writes().size(), writesBefore + 1);
    const std::string data(link_.m_txData, link_.m_txData + c.dataCount);
    EXPECT_EQ(device_.Writes().back(), Frame(5, 16, 0, 0, data));
    // The largest data count makes a frame exactly LINK_BUFFER_SIZE long.
    EXPECT_EQ(link_.m_txLength, LINK_BUFFER_SIZE);
  }
}

// The cases pin down this order. An empty reply or a zero length field gives LINK_NO_REPLY before
// anything else is looked at. A length that overruns the buffer, or a wrong checksum, start byte,
// address, param or element, gives LINK_BAD_FRAME. Only after that does command 0x40 turn byte 7
// into the result, where code 0 reads as LINK_OK.
TEST_F(LinkTest, RepliesValidateInOrderIntoResultCodes) {
  const Bytes good = ParamReply(5, 1, "AB");
  struct Case {
    const char* name;
    Bytes reply;
    int expected;
    // The request defaults match the good reply. Cases override them to show that request values
    // above 255 or below 0 are compared whole, so a request address of 0x105 never matches a
    // reply's 0x05.
    int param = 1;
    int address = 5;
    int element = 0;
  };
  // Worked sums: the error reply gives 0x05+0x05+0x40+0x01+0x03 = 0x4E, so 0x4F fails its
  // checksum. In the short reply, 0x05+0x0A+0x10+0x01+'J'+'J'+'L' = 0x100, whose low byte 0x00
  // matches the zero left where the checksum falls; with 'K' the sum is 0xFF and fails. In the
  // 1020 case, 0x05+0xFC+0x03+0x10+0x01+0xEB = 0x200.
  const Case cases[] = {
      {"normal reply", good, LINK_OK},
      {"error reply gives its code", {0x00, 0x05, 0x05, 0x00, 0x40, 0x01, 0x00, 0x03, 0x4E}, 3},
      {"error code 255", ErrorReply(5, 1, 255), 255},
      {"error code 0 reads as OK", ErrorReply(5, 1, 0), LINK_OK},
      {"any other command byte is a normal reply", Frame(5, 0x22, 1, 0, "x"), LINK_OK},
      {"silence", {}, LINK_NO_REPLY},
      {"zero length field beats start byte and checksum",
       {0x07, 0x09, 0x00, 0x00, 0x40, 0x01, 0x00, 0x03, 0xFF},
       LINK_NO_REPLY},
      {"bad checksum", WithByte(good, good.size() - 1, 0x00), LINK_BAD_FRAME},
      {"error reply with bad checksum is no error code",
       {0x00, 0x05, 0x05, 0x00, 0x40, 0x01, 0x00, 0x03, 0x4F},
       LINK_BAD_FRAME},
      {"bad start byte", Resummed(WithByte(good, 0, 0x01)), LINK_BAD_FRAME},
      {"another address", ParamReply(6, 1, "AB"), LINK_BAD_FRAME},
      {"another param", ParamReply(5, 2, "AB"), LINK_BAD_FRAME},
      {"another element", Frame(5, 16, 1, 1, "AB"), LINK_BAD_FRAME},
      {"bad checksum and another address", WithByte(ParamReply(6, 1, "AB"), 9, 0x00), LINK_BAD_FRAME},
      {"error reply from another address", ErrorReply(6, 1, 3), LINK_BAD_FRAME},
      {"error reply to another param", ErrorReply(5, 2, 3), LINK_BAD_FRAME},
      {"request address above 255 is never matched", good, LINK_BAD_FRAME, 1, 0x105},
      {"request param above 255 is never matched", good, LINK_BAD_FRAME, 0x101},
      {"request element above 255 is never matched", good, LINK_BAD_FRAME, 1, 5, 0x100},
      {"negative request address is never matched", good, LINK_BAD_FRAME, 1, 5 - 256},
      {"bytes after the frame play no part", test_support::Concat(good, {0x01, 0x02, 0x03}), LINK_OK},
      // 14 declared, 10 arrived: bytes 10..13 read as the zeros the exchange left there.
      {"short reply judged on the buffer", {0x00, 0x05, 0x0A, 0x00, 0x10, 0x01, 0x00, 'J', 'J', 'L'}, LINK_OK},
      {"short reply whose missing checksum is wrong",
       {0x00, 0x05, 0x0A, 0x00, 0x10, 0x01, 0x00, 'J', 'J', 'K'},
       LINK_BAD_FRAME},
      // Length 5: checksum in byte 4; param and element come from the cleared buffer.
      {"reply shorter than its header", {0x00, 0x05, 0x01, 0x00, 0x06}, LINK_OK, 0},
      // Declares the whole 1024-byte buffer; bytes 8..1023 are zero, so the sum is 0.
      {"length field 1020 fills the buffer exactly", {0x00, 0x05, 0xFC, 0x03, 0x10, 0x01, 0x00, 0xEB}, LINK_OK},
      {"length field 1021 exceeds the buffer", {0x00, 0x05, 0xFD, 0x03, 0x10, 0x01, 0x00, 0xEA}, LINK_BAD_FRAME},
      {"length field 65535", {0x00, 0x05, 0xFF, 0xFF, 0x10, 0x01, 0x00}, LINK_BAD_FRAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh link per case means the receive buffer starts cleared, which the short-reply cases
    // rely on. The port number is set directly for Exchange to use.
    CInstrumentLink fresh;
    fresh.m_portNumber = 1;
    device_.QueueReply(c.reply);
    EXPECT_EQ(fresh.Exchange(c.address, 16, c.param, c.element, 0), c.expected);
  }
}

// m_txData follows m_rxFrame. A checksum loop trusting a length field of 1021 would take
// m_txData[0] as the checksum; it is primed to match, so only the bound rejects the reply.
TEST_F(LinkTest, LengthFieldBeyondTheBufferIsRefusedBeforeAnyByteIsSummed) {
  // 0x03FD is 1021, which with the four bytes the length leaves out makes 1025, one more than the
  // buffer; m_rxLength keeps that declared size even though the reply is refused.
  const Bytes reply = {0x00, 0x05, 0xFD, 0x03, 0x10, 0x01, 0x00};
  link_.m_txData[0] = test_support::Sum(reply);
  device_.QueueReply(reply);
  EXPECT_EQ(link_.Exchange(5, 16, 1, 0, 0), LINK_BAD_FRAME);
  EXPECT_EQ(link_.m_rxLength, 1025);
}

}  // namespace
