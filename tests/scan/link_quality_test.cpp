// The tally of an instrument's --quality asks: how each ended, and the spread of the times of
// its sound replies by nearest rank.
#include "scan/link_quality.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/instrument_link.h"

namespace {

using std::chrono::microseconds;

TEST(LinkQualityTest, SpreadIsTheNearestRankMedianAnd95thPercentile) {
  struct Case {
    std::vector<long long> values;
    long long median;
    long long p95;
  } cases[] = {
      {{7}, 7, 7},
      {{9, 3}, 3, 9},
      {{5, 1, 4, 2, 3}, 3, 5},
      // 20 values: the 10th and the 19th; one slow reply of 20 is not the 95th percentile.
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 100}, 10, 19},
      // 21 values: the 11th and the 20th (ceil 19.95).
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 100}, 11, 20},
  };
  for (const Case& c : cases) {
    const std::optional<scan::TimeSpread> spread = scan::SpreadOf(c.values);
    ASSERT_TRUE(spread);
    EXPECT_EQ(spread->median, c.median);
    EXPECT_EQ(spread->p95, c.p95);
  }
  EXPECT_FALSE(scan::SpreadOf({}));
}

// Silence, bytes that made no reply (a lone zero byte reads as no reply too), failed frames and
// sound replies, an error reply among them; times of the sound replies alone, in whole
// milliseconds rounded.
TEST(LinkQualityTest, EachAskCountsOnceAndOnlySoundRepliesAreTimed) {
  scan::QualityTally tally;
  tally.Add(LINK_OK, true, microseconds(20'400), microseconds(35'600));
  tally.Add(2, true, microseconds(22'000), microseconds(30'000));  // an error reply: the link carried it
  tally.Add(LINK_NO_REPLY, false, microseconds(0), microseconds(0));
  tally.Add(LINK_NO_REPLY, true, microseconds(1'000), microseconds(1'000));
  tally.Add(LINK_BAD_FRAME, true, microseconds(900'000), microseconds(990'000));
  const scan::LinkQuality quality = tally.Result();
  EXPECT_EQ(quality.asked, 5);
  EXPECT_EQ(quality.answered, 2);
  EXPECT_EQ(quality.badFrames, 2);
  EXPECT_EQ(quality.silent, 1);
  EXPECT_EQ(quality.Percent(), 40);
  ASSERT_TRUE(quality.firstByteMs && quality.replyEndMs);
  EXPECT_EQ(quality.firstByteMs->median, 20);
  EXPECT_EQ(quality.firstByteMs->p95, 22);
  EXPECT_EQ(quality.replyEndMs->median, 30);
  EXPECT_EQ(quality.replyEndMs->p95, 36);
}

TEST(LinkQualityTest, ALinkThatNeverAnsweredHasNoTimes) {
  scan::QualityTally tally;
  for (int i = 0; i < 3; ++i) tally.Add(LINK_NO_REPLY, false, microseconds(0), microseconds(0));
  const scan::LinkQuality quality = tally.Result();
  EXPECT_EQ(quality.Percent(), 0);
  EXPECT_FALSE(quality.firstByteMs);
  EXPECT_FALSE(quality.replyEndMs);
  EXPECT_EQ(scan::LinkQuality{}.Percent(), 100);
}

}  // namespace
