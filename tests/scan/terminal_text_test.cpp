// An instrument's text on its way to a terminal, and the columns a text takes.
#include "scan/terminal_text.h"

#include <gtest/gtest.h>

namespace {

// 0x98 is undefined in code page 1251; our table gives it U+0098, a C1 control.
TEST(TerminalTextTest, InstrumentBytesAreConvertedFromCodePage1251ThenEscaped) {
  EXPECT_EQ(scan::TerminalTextOf("\xC2\xC0\xD0\x1B\x98\x7F-1"), "ВАР\\x1B\\x98\\x7F-1");
}

TEST(TerminalTextTest, ColumnsCountCharactersNotBytes) {
  EXPECT_EQ(scan::ColumnsOf("ВАРНИСТ ЗРН-101"), 15);
  EXPECT_EQ(scan::ColumnsOf("error 2"), 7);
  EXPECT_EQ(scan::ColumnsOf(""), 0);
}

}  // namespace
