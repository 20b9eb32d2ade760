// The two rules that tell a frame's direction on a line this program did not ask on: which
// frames are read requests, and which frame is the reply to the one before it.
#include "scan/frame_direction.h"

#include <gtest/gtest.h>

#include <chrono>

#include "protocol/instrument_link.h"
#include "tests/support/instrument_frames.h"

namespace {

using test_support::Bytes;
using test_support::ErrorReply;
using test_support::Frame;
using test_support::ParamReply;

// Only a read-param command with no data counts as request-shaped. Replies, error replies, other
// commands and a read request that carries data all do not, whatever the address, param or
// element.
TEST(FrameDirectionTest, RequestShapedIsByteForByteAReadRequest) {
  const struct Case {
    const char* name;
    Bytes frame;
    bool requestShaped;
  } cases[] = {
      {"a read request", Frame(5, test_support::kReadParam, 0, 0, ""), true},
      {"a read request of another param and element", Frame(255, test_support::kReadParam, 3, 7, ""), true},
      {"a reply with data", ParamReply(5, 0, "ZRN101"), false},
      {"an error reply", ErrorReply(5, 0, 2), false},
      {"an error reply without its code", Frame(5, test_support::kErrorReply, 0, 0, ""), false},
      {"a frame of another command without data", Frame(5, 0x20, 0, 0, ""), false},
      {"a read request carrying data", Frame(5, test_support::kReadParam, 0, 0, "A"), false},
  };
  for (const Case& c : cases) {
    Bytes frame = c.frame;
    // Each frame is padded with zeros to LINK_BUFFER_SIZE, so that IsRequestShaped reads a whole
    // link buffer.
    frame.resize(LINK_BUFFER_SIZE, 0);
    EXPECT_EQ(scan::IsRequestShaped(frame.data()), c.requestShaped) << c.name;
  }
}

TEST(FrameDirectionTest, ReplyIsTheSameExchangeWithinAReplysTime) {
  using std::chrono::milliseconds;
  // A fixed point on the steady clock, rather than now(), keeps every case's time exact.
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  // The fields are address, param, element and the time the frame was heard; the cases below vary
  // one of them at a time.
  const scan::HeardFrame request{5, 1, 0, t0};
  const struct Case {
    const char* name;
    scan::HeardFrame later;
    bool reply;
  } cases[] = {
      {"the same exchange at once", {5, 1, 0, t0 + milliseconds(15)}, true},
      {"the same exchange at the end of a reply's time", {5, 1, 0, t0 + milliseconds(200)}, true},
      {"the same exchange after a reply's time", {5, 1, 0, t0 + milliseconds(201)}, false},
      {"another address", {6, 1, 0, t0 + milliseconds(15)}, false},
      {"another param", {5, 2, 0, t0 + milliseconds(15)}, false},
      {"another element", {5, 1, 3, t0 + milliseconds(15)}, false},
  };
  // A later frame is the reply only when its address, param and element all match and it comes
  // within 200 ms. 200 ms counts as a reply and 201 ms does not.
  for (const Case& c : cases) EXPECT_EQ(scan::IsReplyTo(c.later, request), c.reply) << c.name;
}

}  // namespace
