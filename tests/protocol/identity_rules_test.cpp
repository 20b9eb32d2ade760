// The identification rules through a parameter source of the test's own, on a plain reply
// buffer; the same cases as the link's tests in identify_test.cpp.
#include "protocol/identity_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "protocol/frame_rules.h"
#include "protocol/instrument_link.h"
#include "rule_cases.h"
#include "tests/support/cp1251_matchers.h"

namespace {

using rule_cases::kAddress;
using test_support::Bytes;
using test_support::Cp1251Eq;
using test_support::ParamReply;

// Answers the requests with the given replies in order (silence once they run out), each
// landing in the cleared buffer and judged by the frame rules, as an exchange does.
class ScriptedSource final : public CParameterSource {
 public:
  explicit ScriptedSource(std::vector<Bytes> replies) : replies_(std::move(replies)) {}

  int ReadParameter(int address, int param) override {
    ClearReplyFrame(frame_);
    if (asked_.size() < replies_.size())
      std::copy(replies_[asked_.size()].begin(), replies_[asked_.size()].end(), frame_);
    asked_.push_back(param);
    return ValidateReplyFrame(frame_, address, param, 0);
  }
  const BYTE* ReplyFrame() const override { return frame_; }
  int ReplyLength() const override { return DeclaredReplyLength(frame_); }

  // The params asked for, in order.
  const std::vector<int>& Asked() const { return asked_; }

 private:
  std::vector<Bytes> replies_;
  std::vector<int> asked_;
  BYTE frame_[LINK_BUFFER_SIZE] = {};
};

// Each case answers its own param with `data`; the other params answer "-".
TEST(IdentityRulesTest, IdentityTextsFollowTheModelDateAndMakerRules) {
  for (const rule_cases::IdentityTextCase& c : rule_cases::IdentityTextCases()) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> replies;
    for (int param = 0; param < 3; ++param)
      replies.push_back(ParamReply(kAddress, param, param == c.param ? c.data : "-"));
    ScriptedSource source(replies);
    CString texts[3];

    ASSERT_EQ(IdentifyInstrument(source, kAddress, texts[0], texts[1], texts[2]), LINK_OK);

    EXPECT_EQ(source.Asked(), (std::vector<int>{0, 1, 2}));
    EXPECT_THAT(texts[c.param], Cp1251Eq(c.expected));
  }
}

TEST(IdentityRulesTest, OutcomesLeaveTheStringsOfWhatWasRead) {
  for (const rule_cases::OutcomeCase& c : rule_cases::OutcomeCases()) {
    SCOPED_TRACE(c.name);
    ScriptedSource source(c.replies);
    CString name = "old", date = "old", maker = "old";

    EXPECT_EQ(IdentifyInstrument(source, kAddress, name, date, maker), c.result);

    EXPECT_THAT(name, Cp1251Eq(c.expectedName));
    EXPECT_THAT(date, Cp1251Eq(c.expectedDate));
    EXPECT_THAT(maker, Cp1251Eq(c.expectedMaker));
    EXPECT_EQ(static_cast<int>(source.Asked().size()), c.requests);
  }
}

}  // namespace
