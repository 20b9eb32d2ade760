/*
 * Checks that ProgressView shows no text, and that Show(low, high, pos) sets the bar's range and
 * value. A 0..0 range becomes 0..1 because a QProgressBar whose minimum and maximum are both 0
 * shows the busy animation.
 */
#include "platform/qt/progress_view.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressView, ShowsWithoutTextAndNeverAsBusy) {
  struct Case {
    const char* name;
    int low, high, pos;
    int shownMin, shownMax, shownValue;
  } cases[] = {
      {"empty range 0..0 is an empty bar, not a busy animation", 0, 0, 0, 0, 1, 0},
      {"fresh search", 0, 256, 0, 0, 256, 0},
      {"part way", 0, 512, 300, 0, 512, 300},
      {"full", 0, 256, 256, 0, 256, 256},
  };
  // One bar serves every case, so each Show must set all three values rather than rely on a fresh
  // widget.
  qt_window::ProgressView bar(nullptr);
  EXPECT_FALSE(bar.isTextVisible());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar.Show(c.low, c.high, c.pos);
    EXPECT_EQ(bar.minimum(), c.shownMin);
    EXPECT_EQ(bar.maximum(), c.shownMax);
    EXPECT_EQ(bar.value(), c.shownValue);
  }
}

}  // namespace
