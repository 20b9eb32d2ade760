// How the resource script spells the tables' texts.
#include "packaging/win32/rc_text.h"

#include <gtest/gtest.h>

namespace {

struct QuotingCase {
  const char* name;
  const char* text;
  const char* quoted;
};

TEST(RcText, QuotedStringEscapesWhatTheScriptGivesAMeaning) {
  // Each case pairs a text with its expected literal; in the backslash case, every backslash of
  // \\.\COM1 comes out doubled.
  const QuotingCase cases[] = {
      {"a quote is doubled", "НПП \"ВЕЛТРА\"", "\"НПП \"\"ВЕЛТРА\"\"\""},
      {"a backslash is doubled", "\\\\.\\COM1", "\"\\\\\\\\.\\\\COM1\""},
      {"line ends and tabs are escapes", "a\r\n\tb", "\"a\\r\\n\\tb\""},
      {"other control characters are octal", "\x01x\x7F", "\"\\001x\\177\""},
      {"an empty text is an empty string", "", "\"\""},
  };
  for (const QuotingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rc_script::QuotedString(c.text), c.quoted);
  }
}

TEST(RcText, ProgramTextIsWhatCodePage1251Keeps) {
  EXPECT_EQ(rc_script::ProgramText("Поиск № 1 — €"), "Поиск № 1 — €");
  // Code page 1251 lacks the check mark and the ideograph, so each becomes a single '?' while the
  // space between them survives; the line above shows that Cyrillic, №, — and € survive.
  EXPECT_EQ(rc_script::ProgramText("✓ 漢"), "? ?");
}

}  // namespace
