// What standard error says about a port that did not open.
#include "platform/serial/open_diagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using serial::OpenFailure;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct ExplanationCase {
  const char* name;
  OpenFailure failure;
  int error;
  std::vector<std::string> mentions;  // empty = nothing is said
};

const ExplanationCase kCases[] = {
    {"an absent device is normal", OpenFailure::kAbsent, ENOENT, {}},
    {"a path that is no terminal counts as absent", OpenFailure::kNotTerminal, ENOTTY, {}},
    {"a port held by another program", OpenFailure::kBusy, EWOULDBLOCK, {"COM3 (/dev/ttyUSB1)", "another program"}},
    {"a refused port names the group and the remedy",
     OpenFailure::kDenied,
     EACCES,
     {"COM3 (/dev/ttyUSB1)", "permission denied", "\"dialout\"", "sudo usermod -aG dialout $USER", "log out"}},
    {"any other failure gives the system's reason",
     OpenFailure::kOther,
     EIO,
     {"COM3 (/dev/ttyUSB1)", "Input/output error"}},
};

TEST(OpenDiagnostics, ExplainsOnlyWhatTheUserCanFix) {
  for (const ExplanationCase& c : kCases) {
    SCOPED_TRACE(c.name);
    serial::OpenedTerminal failed;
    failed.failure = c.failure;
    failed.error = c.error;
    const std::string text = serial::ExplainOpenFailure(3, "/dev/ttyUSB1", failed, "dialout");
    if (c.mentions.empty()) {
      EXPECT_THAT(text, IsEmpty());
    }
    for (const std::string& mention : c.mentions) EXPECT_THAT(text, HasSubstr(mention));
  }
}

}  // namespace
