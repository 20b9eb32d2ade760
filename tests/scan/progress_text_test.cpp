// The progress line's text: the time left follows the pace so far.
#include <gtest/gtest.h>

#include <chrono>

#include "scan/progress_line.h"

namespace {

using std::chrono::milliseconds;

// Time left is the addresses remaining times the pace so far, rounded up. For example, 512 done in
// 12.8 s is 25 ms each, so 1536 left take 38.4 s, shown as 0:39. With none done it shows --:--,
// and a wait of an hour or more gains an hours field.
TEST(ProgressText, CountsAndTimeLeftAtThePaceSoFar) {
  struct Case {
    int done;
    int total;
    int found;
    milliseconds elapsed;
    const char* expected;
  } cases[] = {
      {0, 2048, 0, milliseconds(300), "0/2048 addresses, 0 instruments, --:-- left"},
      {512, 2048, 1, milliseconds(12'800), "512/2048 addresses, 1 instrument, 0:39 left"},
      {100, 2048, 3, milliseconds(60'000), "100/2048 addresses, 3 instruments, 19:29 left"},
      {10, 2048, 0, milliseconds(60'000), "10/2048 addresses, 0 instruments, 3:23:48 left"},
      {2048, 2048, 9, milliseconds(51'300), "2048/2048 addresses, 9 instruments, 0:00 left"},
  };
  for (const Case& c : cases) {
    // Labels any failure with its expected text, so the failing case can be identified.
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(scan::ProgressText(c.done, c.total, c.found, c.elapsed), c.expected);
  }
}

}  // namespace
