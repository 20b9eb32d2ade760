// Texts on their way to a terminal: control characters of every kind and bidirectional controls
// shown as escapes, everything else unchanged.
#include "platform/text/terminal_escape.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace std::string_view_literals;

TEST(TerminalEscapeTest, ControlCharactersAreEscapedAndTextPasses) {
  struct Case {
    const char* name;
    std::string_view utf8;
    std::string_view shown;
  };
  // The overlong form C0 9B is refused as a whole, so both of its bytes are escaped even though it
  // would decode to CSI.
  const Case cases[] = {
      {"plain text", "ВАРНИСТ ЗРН-101", "ВАРНИСТ ЗРН-101"},
      {"escape sequence", "\x1B[2J", "\\x1B[2J"},
      {"bell, carriage return, line feed, tab", "a\x07\r\n\tb", "a\\x07\\x0D\\x0A\\x09b"},
      {"zero bytes", "X\0\0"sv, "X\\x00\\x00"},
      {"delete", "\x7F", "\\x7F"},
      {"C1 control (CSI, U+009B)",
       "\xC2\x9B"
       "31m",
       "\\x9B31m"},
      {"U+00A0 is no control", "\xC2\xA0", "\xC2\xA0"},
      {"a backslash cannot fake an escape", "\\x1B", "\\\\x1B"},
      {"stray continuation byte", "a\x80z", "a\\x80z"},
      {"cut sequence", "a\xD0", "a\\xD0"},
      {"overlong form of ESC", "\xC0\x9B", "\\xC0\\x9B"},
      {"three-byte overlong form of ESC", "\xE0\x80\x9B", "\\xE0\\x80\\x9B"},
      {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"four-byte character", "\xF0\x9F\x94\x8C", "\xF0\x9F\x94\x8C"},
      {"right-to-left override reorders nothing", "FT\u202E232R", "FT\\u202E232R"},
      {"every bidirectional control", "\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069",
       "\\u061C\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069"},
      {"their neighbours pass", "\u200D\u2029\u206A", "\u200D\u2029\u206A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapeForTerminal(c.utf8), c.shown);
  }
}

// Where a path's backslashes must stay readable, they stay; everything else is escaped alike.
TEST(TerminalEscapeTest, KeptBackslashesStandAsTheyAre) {
  // With Backslash::kKept the device path "\\.\COM1" stays as typed, while ESC and U+202E are
  // still escaped as in the default mode.
  EXPECT_EQ(EscapeForTerminal("\\\\.\\COM1", Backslash::kKept), "\\\\.\\COM1");
  EXPECT_EQ(EscapeForTerminal("a\\b\x1B\u202E", Backslash::kKept), "a\\b\\x1B\\u202E");
}

}  // namespace
