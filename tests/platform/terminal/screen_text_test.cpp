// Program text on its way to the terminal: code page 1251 to characters, nothing that would
// steer the terminal, edit lines, wrapping.
#include "platform/terminal/screen_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/cp1251_matchers.h"

namespace {

using terminal::EditLines;
using terminal::ScreenCharacter;
using terminal::ToUtf8;
using terminal::WrapWords;
using test_support::Cp1251;

// Turns each line into UTF-8, so ElementsAre can compare the lines with plain string literals.
std::vector<std::string> Utf8(const std::vector<std::u32string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(ToUtf8(line));
  return out;
}

// Tab, backspace and ESC are replaced with U+FFFD as well. Every byte from 0x20 up must map
// outside the C0 range, DEL and the C1 range, so no program text can start a terminal sequence.
TEST(ScreenTextTest, ControlBytesNeverReachTheTerminalAsThemselves) {
  // ESC would start a sequence, 0x9B is CSI on terminals that take C1 codes, 0x98 is unassigned.
  for (const int byte : {0x01, 0x07, 0x08, 0x09, 0x1B, 0x7F, 0x98}) {
    EXPECT_EQ(ScreenCharacter(static_cast<unsigned char>(byte)), U'\uFFFD') << "byte " << byte;
  }
  for (unsigned byte = 0x20; byte <= 0xFF; ++byte) {
    const char32_t c = ScreenCharacter(static_cast<unsigned char>(byte));
    EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c <= 0x9F)) << "byte " << byte;
  }
  EXPECT_EQ(ScreenCharacter(0xC0), U'А');
  EXPECT_EQ(ScreenCharacter(0xFF), U'я');
  EXPECT_EQ(ScreenCharacter(0xB9), U'№');
}

// A lone CR or LF does not end a line and is dropped: "a\0b\rc\nd" is one line, "abcd". A final CR
// LF leaves an empty last line, and empty input gives one empty line.
TEST(ScreenTextTest, EditLinesEndAtCrLfOnlyAndShowZeroBytesAsNothing) {
  EXPECT_THAT(Utf8(EditLines(Cp1251("Поиск\r\nпорт COM1\r\n"))), testing::ElementsAre("Поиск", "порт COM1", ""));
  EXPECT_THAT(Utf8(EditLines(std::string("a\0b\rc\nd", 7))), testing::ElementsAre("abcd"));
  EXPECT_THAT(Utf8(EditLines("")), testing::ElementsAre(""));
}

// "Программа поиска" is exactly 16 characters, so it fits in a width of 16. With no space to break
// at, the 15 characters of "ВАРНИСТ-ВАРНИСТ" are cut 7, 7 and 1. Empty text gives no lines at all,
// unlike EditLines.
TEST(ScreenTextTest, WrapsAtSpacesAndCutsWordsLongerThanTheWidth) {
  struct Case {
    std::u32string text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {U"Программа поиска приборов", 10, {"Программа", "поиска", "приборов"}},
      {U"Программа поиска приборов", 26, {"Программа поиска приборов"}},
      {U"Программа поиска", 16, {"Программа поиска"}},
      {U"ВАРНИСТ-ВАРНИСТ", 7, {"ВАРНИСТ", "-ВАРНИС", "Т"}},
      {U"", 10, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(WrapWords(c.text, c.width)), c.lines) << ToUtf8(c.text);
}

}  // namespace
