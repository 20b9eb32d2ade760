// Code page 1251 <-> Unicode through our own table.
#include "platform/text/codepage1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <optional>
#include <string>

namespace {

// glibc's own code page 1251 converter, an independent reference for our table.
class GlibcCp1251 {
 public:
  GlibcCp1251() : cd_(iconv_open("UTF-32LE", "CP1251")) {}
  ~GlibcCp1251() {
    if (Opened()) iconv_close(cd_);
  }
  GlibcCp1251(const GlibcCp1251&) = delete;
  GlibcCp1251& operator=(const GlibcCp1251&) = delete;

  bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The code point glibc gives `byte`, or nothing when it has none.
  std::optional<char32_t> CodePoint(unsigned char byte) const {
    char in = static_cast<char>(byte);
    std::array<unsigned char, 4> out{};
    char* inPos = &in;
    char* outPos = reinterpret_cast<char*>(out.data());
    std::size_t inLeft = 1;
    std::size_t outLeft = out.size();
    if (iconv(cd_, &inPos, &inLeft, &outPos, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 0) {
      return std::nullopt;
    }
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  }

 private:
  iconv_t cd_;
};

// Every byte against glibc, both ways. 0x98, which the code page leaves undefined, is ours to
// decide (KnownCharacters below); glibc has no character for it.
TEST(CodePage1251Test, EveryByteMatchesGlibc) {
  const GlibcCp1251 glibc;
  ASSERT_TRUE(glibc.Opened()) << "iconv has no CP1251 converter";
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
    const auto byte = static_cast<unsigned char>(b);
    const std::optional<char32_t> reference = glibc.CodePoint(byte);
    if (byte == 0x98) {
      EXPECT_FALSE(reference.has_value());
      continue;
    }
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(static_cast<char32_t>(Cp1251ToUnicode(byte)), *reference);
    EXPECT_EQ(UnicodeToCp1251(*reference), b);
  }
}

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
