// Code page 1251 <-> Unicode through our own table. Each system checks every byte against a
// converter of its own as well: codepage1251_glibc_test.cpp, codepage1251_win32_test.cpp.
#include "platform/text/codepage1251.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage1251Test, EveryByteConvertsAndConvertsBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(UnicodeToCp1251(Cp1251ToUnicode(static_cast<unsigned char>(b))), b);
  }
}

TEST(CodePage1251Test, KnownCharacters) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  };
  const Case cases[] =
      {
          {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x0402},
          {0x88, 0x20AC}, {0x98, 0x0098},  // undefined in the code page; kept as the matching C1 control
          {0xA8, 0x0401}, {0xB8, 0x0451}, {0xB9, 0x2116}, {0xC0, 0x0410},
          {0xDF, 0x042F}, {0xE0, 0x0430}, {0xFF, 0x044F},
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(Cp1251ToUnicode(c.byte), c.unicode);
  }
}

TEST(CodePage1251Test, Utf8ConvertsBothWays) {
  EXPECT_EQ(Utf8ToCp1251("Ёж №5"),
            "\xA8\xE6 \xB9"
            "5");
  EXPECT_EQ(Cp1251ToUtf8("\xA8\xE6 \xB9"
                         "5"),
            "Ёж №5");
  EXPECT_EQ(Cp1251ToUtf16("\xC0z"), u"Аz");
}

TEST(CodePage1251Test, CharactersTheCodePageLacksBecomeQuestionMarks) {
  EXPECT_EQ(UnicodeToCp1251(U'ä'), -1);
  EXPECT_EQ(Utf8ToCp1251("aä€"), "a?\x88");
  EXPECT_EQ(Utf8ToCp1251("\xFF"
                         "b"),
            "?b");
}

}  // namespace
