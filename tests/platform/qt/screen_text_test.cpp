/*
 * Tests how the program's bytes become Qt text. EditText treats only CR LF as a line end, drops
 * zero bytes and decodes code page 1251. CaptionText drops only zero bytes. WithoutAccessMarks
 * removes the & marks from static texts.
 */
#include "platform/qt/screen_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(ScreenText, EditTextEndsLinesOnlyAtCrLfAndDropsZeroBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    QString shown;
  } cases[] = {
      {"CR LF ends a line", "a\r\nb\r\n", QStringLiteral("a\nb\n")},
      {"a zero byte shows as nothing and keeps what follows", "ab\0cd\r\nef"s, QStringLiteral("abcd\nef")},
      {"lone CR and LF show as nothing", "a\rb\nc", QStringLiteral("abc")},
      {"LF CR is no line end", "a\n\rb", QStringLiteral("ab")},
      {"code page 1251 letters", "\xC2\xC0\xD0\xCD\xC8\xD1\xD2 \xB8", QStringLiteral(u"ВАРНИСТ ё")},
      {"0x98, undefined in the code page, still shows", "\x98", QString(QChar(0x0098))},
  };
  // 0x98 has no letter in code page 1251, yet it maps to U+0098 instead of being dropped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qt_window::EditText(c.bytes), c.shown);
  }
}

TEST(ScreenText, CaptionDropsZeroBytesOnly) {
  // The CR LF stays in a caption; only the zero byte goes.
  EXPECT_EQ(qt_window::CaptionText("O\0K\r\n"s), QStringLiteral("OK\r\n"));
}

TEST(ScreenText, AccessMarksOfStaticTexts) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"&About", "About"}, {"a && b", "a & b"}, {"end&", "end"}, {"none", "none"}, {"&&&x", "&x"}};
  // A doubled && shows as one &, and a lone & is dropped with nothing shown in its place. So
  // "&&&x" becomes "&" followed by the unmarked "x", and a trailing & vanishes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(qt_window::WithoutAccessMarks(QString::fromLatin1(c.text)), QString::fromLatin1(c.shown));
  }
}

}  // namespace
