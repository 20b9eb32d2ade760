// The transport of one exchange: the calls made, the settings applied, the port always
// closed, and what the reply buffer holds between exchanges.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link_fixture.h"
#include "platform/beep/message_beep.h"
#include "tests/support/instrument_frames.h"

namespace {

using test_support::Bytes;
using test_support::ParamReply;
using Event = serial::FakeDevice::Event;

// A single exchange opens the port, applies line settings, timeouts, queue sizes and the event
// mask, writes the request once, reads once and closes, strictly in that order.
TEST_F(LinkTest, ExchangeConfiguresWritesReadsAndClosesInOrder) {
  device_.SetPresence(3, Presence::kPresent);
  device_.QueueReply(ParamReply(5, 1, "AB"));
  link_.m_portNumber = 3;

  EXPECT_EQ(link_.Exchange(5, 16, 1, 0, 0), LINK_OK);

  const std::vector<Event> expected = {
      {Call::kOpen, 3},      {Call::kSetCommState, 3}, {Call::kSetCommTimeouts, 3},
      {Call::kSetupComm, 3}, {Call::kSetCommMask, 3},  {Call::kWrite, 3},
      {Call::kRead, 3},      {Call::kClose, 3},
  };
  EXPECT_EQ(device_.Events(), expected);
  // The one write carries exactly the m_txLength bytes Exchange built in m_txFrame.
  EXPECT_EQ(device_.Writes(), std::vector<Bytes>{Bytes(link_.m_txFrame, link_.m_txFrame + link_.m_txLength)});
  // The read always asks for 256 bytes, whatever length the reply declares.
  EXPECT_EQ(device_.ReadSizes(), std::vector<std::size_t>{256});
  ASSERT_EQ(device_.QueueSizes().size(), 1u);
  EXPECT_EQ(device_.QueueSizes()[0], std::make_pair(DWORD{64}, DWORD{64}));
  // Under the Win32 event constants, 5 is EV_RXCHAR (1) together with EV_TXEMPTY (4).
  EXPECT_EQ(device_.EventMasks(), std::vector<DWORD>{5});

  ASSERT_EQ(device_.Timeouts().size(), 1u);
  const COMMTIMEOUTS& t = device_.Timeouts()[0];
  // A read ends after 40 ms without a byte or 200 ms in all. A write may take 10 ms per byte plus
  // 100 ms, so a 10-byte request gets 200 ms.
  EXPECT_EQ(t.ReadIntervalTimeout, 40u);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 200u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 10u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 100u);
}

// Every field, the unused bits and reserved words included, is as a zeroed record given
// 9600 8N1, binary mode and nothing else.
TEST_F(LinkTest, LineSettingsAreNineSixHundredEightNoneOneWithoutFlowControl) {
  link_.Exchange(5, 16, 1, 0, 0);
  ASSERT_EQ(device_.LineSettings().size(), 1u);
  const DCB& dcb = device_.LineSettings()[0];
  // 28 is the byte size of the Win32 DCB record.
  EXPECT_EQ(dcb.DCBlength, 28u);
  EXPECT_EQ(dcb.BaudRate, 9600u);
  EXPECT_EQ(dcb.fBinary, 1u);
  EXPECT_EQ(dcb.fParity, 0u);
  EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
  EXPECT_EQ(dcb.fOutxDsrFlow, 0u);
  EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_DISABLE);
  EXPECT_EQ(dcb.fDsrSensitivity, 0u);
  EXPECT_EQ(dcb.fTXContinueOnXoff, 0u);
  EXPECT_EQ(dcb.fOutX, 0u);
  EXPECT_EQ(dcb.fInX, 0u);
  EXPECT_EQ(dcb.fErrorChar, 0u);
  EXPECT_EQ(dcb.fNull, 0u);
  EXPECT_EQ(dcb.fRtsControl, RTS_CONTROL_DISABLE);
  EXPECT_EQ(dcb.fAbortOnError, 0u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, NOPARITY);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);

  // The reference is zeroed first so its padding and reserved words are zero. The memcmp then
  // catches any field the named checks skip.
  DCB expected;
  std::memset(&expected, 0, sizeof expected);
  expected.DCBlength = 28;
  expected.BaudRate = 9600;
  expected.fBinary = 1;
  expected.ByteSize = 8;
  EXPECT_EQ(std::memcmp(&dcb, &expected, sizeof dcb), 0) << "a field outside the table is not zero";
}

TEST_F(LinkTest, PortNumberOpensItsDeviceByDecimalName) {
  // Ports above 9 and 100 are included. Each exchange opens exactly the numbered device and ends
  // by closing it.
  for (int port : {1, 3, 8, 12, 100}) {
    SCOPED_TRACE(port);
    device_.SetPresence(port, Presence::kPresent);
    link_.m_portNumber = port;
    link_.Exchange(5, 16, 0, 0, 0);
    EXPECT_EQ(device_.OpenAttempts().back(), port);
    EXPECT_EQ(device_.Events().back(), (Event{Call::kClose, port}));
  }
}

TEST_F(LinkTest, PortIsClosedWhateverTheReply) {
  const Bytes good = ParamReply(5, 1, "AB");
  struct Case {
    const char* name;
    Bytes reply;
  };
  // The cases cover an empty reply, a wrong checksum, a four-byte cut, a length field of 0xFFFF
  // and 300 bytes against a 256-byte read. Each must open once, close once and leave no port open.
  const Case cases[] = {
      {"valid", good},
      {"silent", {}},
      {"bad checksum", {0x00, 0x05, 0x06, 0x00, 0x10, 0x01, 0x00, 'A', 'B', 0x00}},
      {"cut short", Bytes(good.begin(), good.begin() + 4)},
      {"length field beyond the buffer", {0x00, 0x05, 0xFF, 0xFF}},
      {"longer than one read", Bytes(300, 0x11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int opensBefore = device_.Count(Call::kOpen);
    const int closesBefore = device_.Count(Call::kClose);
    device_.QueueReply(c.reply);
    link_.Exchange(5, 16, 1, 0, 0);
    EXPECT_EQ(device_.Count(Call::kOpen), opensBefore + 1);
    EXPECT_EQ(device_.Count(Call::kClose), closesBefore + 1);
    EXPECT_EQ(device_.OpenPorts(), 0);
  }
}

// The first exchange fills the reply buffer. A refused or absent port must then fail without
// touching it.
TEST_F(LinkTest, FailedOpenBeepsOnceAndLeavesTheReplyAsItWas) {
  device_.QueueReply(ParamReply(5, 1, "AB"));
  ASSERT_EQ(link_.Exchange(5, 16, 1, 0, 0), LINK_OK);
  const Bytes replyBefore(link_.m_rxFrame, link_.m_rxFrame + LINK_BUFFER_SIZE);
  const int lengthBefore = link_.m_rxLength;
  const std::size_t eventsBefore = device_.Events().size();

  for (Presence presence : {Presence::kRefused, Presence::kAbsent}) {
    SCOPED_TRACE(static_cast<int>(presence));
    device_.SetPresence(1, presence);
    const long beepsBefore = MessageBeepCount();
    EXPECT_EQ(link_.Exchange(5, 16, 1, 0, 0), LINK_PORT_ERROR);
    EXPECT_EQ(MessageBeepCount(), beepsBefore + 1);
    EXPECT_EQ(Bytes(link_.m_rxFrame, link_.m_rxFrame + LINK_BUFFER_SIZE), replyBefore);
    EXPECT_EQ(link_.m_rxLength, lengthBefore);
  }
  // Each failed open is followed by no configure, write, read or close call.
  const std::vector<Event> failedOpens = {{Call::kOpenFailed, 1}, {Call::kOpenFailed, 1}};
  EXPECT_EQ(
      std::vector<Event>(device_.Events().begin() + static_cast<std::ptrdiff_t>(eventsBefore), device_.Events().end()),
      failedOpens);
  // After the failed opens the shared port handle holds INVALID_HANDLE_VALUE.
  EXPECT_EQ(g_hPort, INVALID_HANDLE_VALUE);

  // Once the port is free again, the next exchange opens it anew, without a beep.
  device_.SetPresence(1, Presence::kPresent);
  device_.QueueReply(ParamReply(5, 1, "AB"));
  const long beepsBefore = MessageBeepCount();
  EXPECT_EQ(link_.Exchange(5, 16, 1, 0, 0), LINK_OK);
  EXPECT_EQ(MessageBeepCount(), beepsBefore);
}

TEST_F(LinkTest, SilenceAfterAReplyIsNoReply) {
  device_.QueueReply(ParamReply(5, 1, "AB"));
  ASSERT_EQ(link_.Exchange(5, 16, 1, 0, 0), LINK_OK);
  device_.QueueReply({});
  EXPECT_EQ(link_.Exchange(5, 16, 1, 0, 0), LINK_NO_REPLY);
  // A silent read leaves m_rxLength at 4, not at the 10 bytes of the earlier reply (2 data bytes
  // plus 8 frame bytes).
  EXPECT_EQ(link_.m_rxLength, 4);
}

// Only bytes 0..127 are cleared before a read. A later reply that declares more than it
// delivers is judged with what an earlier reply left from byte 128 on.
TEST_F(LinkTest, BytesFrom128OnSurviveIntoTheNextExchange) {
  // 193 data bytes plus 8 frame bytes make the 201-byte reply. Data starts at frame byte 7, so
  // index 132 lands on byte 139.
  std::string longData(193, '\x11');
  longData[139 - 7] = static_cast<char>(0x5B);
  const Bytes first = ParamReply(5, 1, longData);
  ASSERT_EQ(first.size(), 201u);
  device_.QueueReply(first);
  ASSERT_EQ(link_.Exchange(5, 16, 1, 0, 0), LINK_OK);

  // Declares 140 bytes of which 8 arrive. Its checksum position 139 holds 0x5B from the first
  // reply: the sum 5 + 136 + 16 + 1 + 2 of the bytes that arrive plus 11 x 0x11 from bytes
  // 128..138, so the reply checks out only if exactly bytes 0..127 were cleared.
  device_.QueueReply({0x00, 0x05, 0x88, 0x00, 0x10, 0x01, 0x00, 0x02});
  // The arrived bytes sum to 160 and bytes 128..138 add 187, so the total is 347, 0x15B, whose low
  // byte 0x5B matches.
  EXPECT_EQ(link_.Exchange(5, 16, 1, 0, 0), LINK_OK);
  EXPECT_EQ(link_.m_rxLength, 140);
  // Bytes 8..127 were cleared, 128..200 keep the first reply, and 201 on were never written by
  // either reply.
  for (int i = 8; i < 128; ++i) ASSERT_EQ(link_.m_rxFrame[i], 0) << "byte " << i;
  for (int i = 128; i < 201; ++i) ASSERT_EQ(link_.m_rxFrame[i], first[static_cast<std::size_t>(i)]) << "byte " << i;
  for (int i = 201; i < LINK_BUFFER_SIZE; ++i) ASSERT_EQ(link_.m_rxFrame[i], 0) << "byte " << i;
}

TEST_F(LinkTest, OneReadFillsAtMostTheFirst256Bytes) {
  // A 300-byte reply fills only bytes 0..255 in one read, and the rest is never taken into the
  // buffer.
  device_.QueueReply(Bytes(300, 0x11));
  EXPECT_EQ(link_.Exchange(5, 16, 1, 0, 0), LINK_BAD_FRAME);
  EXPECT_EQ(link_.m_rxFrame[255], 0x11);
  EXPECT_EQ(link_.m_rxFrame[256], 0x00);
}

}  // namespace
