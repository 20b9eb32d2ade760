// The program's text type: the four operations it is used with, and decimal numbers.
#include "platform/text/cstring.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>

#include "res/resource.h"
#include "tests/support/cp1251_matchers.h"

namespace {

using namespace std::string_view_literals;
using test_support::Cp1251Eq;

// The split literal is needed: written as one, "\xFFCDE" would read as a single hex escape taking
// C, D and E as digits, and the sv suffix keeps the embedded zero, which a plain literal would end
// at.
TEST(CStringTest, AppendingKeepsEveryByteZeroIncluded) {
  CString text = "AB";
  text += '\0';
  text += static_cast<char>(0xFF);
  text += "CD";
  text += CString("E");
  EXPECT_EQ(text.GetLength(), 7);
  EXPECT_EQ(text.Bytes(),
            "AB\0\xFF"
            "CDE"sv);
}

TEST(CStringTest, AssignReplacesTheContent) {
  CString text = "long old text";
  text = "";
  EXPECT_TRUE(text.IsEmpty());
  text = "new";
  EXPECT_EQ(text.Bytes(), "new");
}

// Every case starts from "previous content", so a failed load is shown to empty the text rather
// than leave the old bytes, and a successful one to replace rather than append.
TEST(CStringTest, LoadStringReplacesTheContentOrEmptiesIt) {
  struct Case {
    const char* name;
    UINT id;
    BOOL loaded;
    std::string_view expected;
  };
  // 999 lies above the table and 100 sits just below its first entry 101, so both must return
  // FALSE.
  const Case cases[] = {
      {"known entry", IDS_MODEL_ZRN, TRUE, "ВАРНИСТ ЗРН-"},
      {"unknown entry", 999, FALSE, ""},
      {"number below the table", 100, FALSE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString text = "previous content";
    EXPECT_EQ(text.LoadString(c.id), c.loaded);
    EXPECT_THAT(text, Cp1251Eq(c.expected));
  }
}

// Checking the tail proves the entry was not cut at 255 bytes: a cut copy would still pass the
// length check only if it kept the final line.
TEST(CStringTest, LoadStringTakesEntriesLongerThan255Whole) {
  CString text;
  ASSERT_TRUE(text.LoadString(IDS_ABOUT_TEXT));
  EXPECT_GT(text.GetLength(), 255);
  EXPECT_TRUE(text.Bytes().ends_with(test_support::Cp1251("к компьютеру.\r\n")));
}

TEST(CStringTest, DecimalTextHasNoLeadingZeros) {
  struct Case {
    int value;
    std::string_view expected;
  };
  // The cases sit on each digit-count boundary and both ends of int; the minimum is written as
  // -2147483647 - 1 because the literal 2147483648 does not fit an int before the minus is
  // applied.
  const Case cases[] = {{0, "0"},
                        {7, "7"},
                        {10, "10"},
                        {255, "255"},
                        {1024, "1024"},
                        {-3, "-3"},
                        {2147483647, "2147483647"},
                        {-2147483647 - 1, "-2147483648"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(std::string_view(ToDecimal(c.value).digits), c.expected);
  }
}

}  // namespace
