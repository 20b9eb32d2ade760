// Our code page 1251 table against the system's own converter on Windows (Wine's under test).
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "platform/text/codepage1251.h"

namespace {

constexpr UINT kCodePage = 1251;

// The UTF-16 unit the system gives `byte`, or nothing when it refuses the byte.
std::optional<char16_t> SystemCharacter(unsigned char byte) {
  const char in = static_cast<char>(byte);
  wchar_t out = 0;
  if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) != 1) return std::nullopt;
  return static_cast<char16_t>(out);
}

// The byte the system gives `unit`, or -1 when the code page has none (no best fit allowed).
int SystemByte(char16_t unit) {
  const auto in = static_cast<wchar_t>(unit);
  char out = 0;
  BOOL usedDefault = FALSE;
  if (WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &in, 1, &out, 1, nullptr, &usedDefault) != 1) return -1;
  return usedDefault ? -1 : static_cast<unsigned char>(out);
}

// Every byte, both ways; the system keeps 0x98, which the code page leaves undefined, as the
// C1 control U+0098, as our table does.
TEST(CodePage1251Test, EveryByteMatchesTheSystem) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
    const auto byte = static_cast<unsigned char>(b);
    const std::optional<char16_t> reference = SystemCharacter(byte);
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(Cp1251ToUnicode(byte), *reference);
    EXPECT_EQ(SystemByte(*reference), b);
  }
}

TEST(CodePage1251Test, CharactersTheCodePageLacksHaveNoByteOnTheSystemEither) {
  for (char16_t lacking : {u'ä', u'ß', u'ω'}) {
    SCOPED_TRACE(static_cast<int>(lacking));
    EXPECT_EQ(UnicodeToCp1251(lacking), -1);
    EXPECT_EQ(SystemByte(lacking), -1);
  }
}

}  // namespace
