// The trace line of a read: the bytes, and how the read ended, so that a silent instrument
// and a pulled-out adapter no longer look alike.
#include "platform/serial/frame_trace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

namespace {

using serial::ReadEnd;
using serial::ReadResult;
using std::chrono::milliseconds;

// One row: the result given to FormatReadTrace and the exact line expected back. name is shown by
// SCOPED_TRACE when a row fails.
struct ReadTraceCase {
  const char* name;
  ReadResult result;
  const char* line;
};

// The first field of a result says how many of these bytes the line shows, e.g. {2, kHungUp} gives
// "00 05".
const BYTE kReply[] = {0x00, 0x05, 0x0A};

// Rows with no bytes give "(nothing: ...)" with the end's words inside. Rows with bytes print them
// in hex with the end in parentheses after. kFailed adds the text of the errno given, here EIO.
const ReadTraceCase kReadTraces[] = {
    {"a silent instrument", {0, ReadEnd::kTotal}, "COM1 <- (nothing: total timeout)  (203 ms)"},
    {"an adapter pulled out", {0, ReadEnd::kHungUp}, "COM1 <- (nothing: hang-up)  (203 ms)"},
    {"a failed read", {0, ReadEnd::kFailed, EIO}, "COM1 <- (nothing: failed: Input/output error)  (203 ms)"},
    {"nothing queued", {0, ReadEnd::kAtOnce}, "COM1 <- (nothing: at once)  (203 ms)"},
    {"a reply ended by a pause", {3, ReadEnd::kInterval}, "COM1 <- 00 05 0A  (interval timeout)  (203 ms)"},
    {"a reply that filled the request", {3, ReadEnd::kCount}, "COM1 <- 00 05 0A  (count reached)  (203 ms)"},
    {"a reply cut by a hang-up", {2, ReadEnd::kHungUp}, "COM1 <- 00 05  (hang-up)  (203 ms)"},
    {"the first bytes only", {1, ReadEnd::kFirstBytes}, "COM1 <- 00  (first bytes)  (203 ms)"},
};

TEST(FrameTrace, ReadLineSaysHowTheReadEnded) {
  for (const ReadTraceCase& c : kReadTraces) {
    SCOPED_TRACE(c.name);
    // Port 1 is printed as COM1, and the 203 ms duration closes every line.
    EXPECT_EQ(serial::FormatReadTrace(1, kReply, c.result, milliseconds(203)), c.line);
  }
}

TEST(FrameTrace, EveryReadEndHasWordsOfItsOwn) {
  const std::vector<ReadEnd> ends = {ReadEnd::kCount,      ReadEnd::kInterval, ReadEnd::kTotal, ReadEnd::kAtOnce,
                                     ReadEnd::kFirstBytes, ReadEnd::kHungUp,   ReadEnd::kFailed};
  std::set<std::string> words;
  // The set drops duplicate strings, so equal sizes mean no two ends share the same words.
  for (const ReadEnd end : ends) words.insert(serial::DescribeReadEnd({0, end, EIO}));
  EXPECT_EQ(words.size(), ends.size());
}

// Arguments are port, bytes, count sent and count asked. A full send adds no note, a short send
// adds "(n of m bytes sent)", and zero sent prints "(nothing)".
TEST(FrameTrace, WriteLineNotesBytesThatWereNotSent) {
  EXPECT_EQ(serial::FormatWriteTrace(2, kReply, 3, 3, milliseconds(0)), "COM2 -> 00 05 0A  (0 ms)");
  EXPECT_EQ(serial::FormatWriteTrace(2, kReply, 1, 3, milliseconds(4)), "COM2 -> 00  (1 of 3 bytes sent)  (4 ms)");
  EXPECT_EQ(serial::FormatWriteTrace(2, kReply, 0, 3, milliseconds(4)),
            "COM2 -> (nothing)  (0 of 3 bytes sent)  (4 ms)");
}

}  // namespace
