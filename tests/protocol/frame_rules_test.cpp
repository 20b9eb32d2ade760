// The frame rules on plain buffers of the test's own, as any caller applies them; the same
// cases as the link's tests in frame_test.cpp.
#include "protocol/frame_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "protocol/instrument_link.h"
#include "rule_cases.h"

namespace {

using test_support::Bytes;

TEST(FrameRulesTest, RequestFramesCarryHeaderDataAndWrappingChecksum) {
  for (const rule_cases::RequestCase& c : rule_cases::RequestCases()) {
    SCOPED_TRACE(c.name);
    BYTE frame[LINK_BUFFER_SIZE] = {};
    const int length = BuildRequestFrame(frame, c.address, c.command, c.param, c.element, c.data.data(),
                                         static_cast<int>(c.data.size()));
    EXPECT_EQ(Bytes(frame, frame + length), c.expected);
  }
}

// Each reply lands at the start of a zeroed buffer, as a fresh link's first read leaves it.
TEST(FrameRulesTest, RepliesValidateInOrderIntoResultCodes) {
  for (const rule_cases::ReplyCase& c : rule_cases::ReplyCases()) {
    SCOPED_TRACE(c.name);
    BYTE frame[LINK_BUFFER_SIZE] = {};
    std::copy(c.reply.begin(), c.reply.end(), frame);
    EXPECT_EQ(ValidateReplyFrame(frame, c.address, c.param, c.element), c.expected);
  }
}

}  // namespace
