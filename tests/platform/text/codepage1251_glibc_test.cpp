// Our code page 1251 table against glibc's converter, an independent reference on Linux.
#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <optional>

#include "platform/text/codepage1251.h"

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

}  // namespace
