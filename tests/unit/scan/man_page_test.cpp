// The man page is written by hand; its version must follow the project's.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "scan/program_info.h"

namespace {

TEST(ManPageTest, NamesTheProgramsVersion) {
  std::ifstream file(IS_SCAN_MAN_PAGE);
  ASSERT_TRUE(file) << IS_SCAN_MAN_PAGE;
  std::ostringstream text;
  text << file.rdbuf();
  const std::string version = std::string(scan::kProgramName) + " " + scan::ProgramVersion();

  EXPECT_NE(text.str().find(".TH INSTRUMENT-SCAN 1 \"\" \"" + version + "\""), std::string::npos);
  EXPECT_NE(text.str().find("Print\n.B " + version + "\nand exit."), std::string::npos);
}

}  // namespace
