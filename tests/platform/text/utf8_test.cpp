// The one UTF-8 codec: what the strict decoder accepts, how long an invalid sequence is taken
// to be, and the encoder for every length.
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/text/codepage1251.h"

namespace {

// length is how many bytes the decoder takes; codePoint is empty when it refuses them.
struct SequenceCase {
  const char* name;
  std::string_view bytes;
  std::size_t length;
  std::optional<char32_t> codePoint;
};

TEST(Utf8Test, DecoderTakesWellFormedSequencesOnlyAndMeasuresWhatItRefuses) {
  // Every refused sequence that cannot be completed counts as one byte, while a sequence cut short
  // counts its valid prefix (two bytes for E2 82), so the following "A" starts the next read.
  const SequenceCase cases[] = {
      {"ASCII", "A", 1, U'A'},
      {"two bytes", "\xD0\x96", 2, U'Ж'},
      {"three bytes", "\xE2\x82\xAC", 3, U'€'},
      {"four bytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"the highest code point", "\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
      {"overlong slash in two bytes", "\xC0\xAF", 1, std::nullopt},
      {"overlong ESC in three bytes", "\xE0\x80\x9B", 1, std::nullopt},
      {"overlong in four bytes", "\xF0\x80\x80\x80", 1, std::nullopt},
      {"a surrogate", "\xED\xA0\x80", 1, std::nullopt},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 1, std::nullopt},
      {"a lead byte that starts nothing", "\xFF", 1, std::nullopt},
      {"a stray continuation byte",
       "\x80"
       "A",
       1, std::nullopt},
      {"cut short by the end", "\xE2\x82", 2, std::nullopt},
      {"cut short by another character",
       "\xE2\x82"
       "A",
       2, std::nullopt},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Sequence sequence = FirstUtf8Sequence(c.bytes);
    EXPECT_EQ(sequence.length, c.length);
    EXPECT_EQ(sequence.codePoint, c.codePoint);
  }
}

TEST(Utf8Test, EncoderWritesWhatTheDecoderReadsBackForEveryLength) {
  // The values sit on each length boundary: 0x7F/0x80 between one and two bytes, 0x7FF/0x800
  // between two and three, 0xFFFD/0x10000 between three and four, and U+10FFFF is the highest.
  for (const char32_t codePoint : {U'\0', U'A', U'\x7F', U'\x80', U'Ж', U'\x7FF', U'\x800', U'€', U'\xFFFD',
                                   U'\U00010000', U'\U0001F600', U'\U0010FFFF'}) {
    SCOPED_TRACE(static_cast<unsigned>(codePoint));
    std::string bytes;
    AppendUtf8(bytes, codePoint);
    const Utf8Sequence sequence = FirstUtf8Sequence(bytes);
    EXPECT_EQ(sequence.length, bytes.size());
    EXPECT_EQ(sequence.codePoint, codePoint);
  }
}

TEST(Utf8Test, InvalidSequencesBecomeOneReplacementEach) {
  // Traced: C0 and AF are each refused as one byte, giving two U+FFFD (EF BF BD), while the cut E2
  // 82 is taken as one two-byte unit and gives a single U+FFFD.
  EXPECT_EQ(ValidUtf8("a\xC0\xAF"
                      "b\xE2\x82"),
            "a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  // The code page conversion reads through the same decoder: an overlong form is no character.
  EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"
                         "Ж"),
            "??\xC6");
}

TEST(Utf8Test, ControlCharactersAreC0DelAndC1) {
  // The cases mark the edges: 0x1F is the last C0 control and space follows it, 0x9F is the last
  // C1 control and U+00A0 follows it.
  for (const char32_t c : {U'\0', U'\x1B', U'\x1F', U'\x7F', U'\x80', U'\x9B', U'\x9F'})
    EXPECT_TRUE(IsControlCharacter(c));
  for (const char32_t c : {U' ', U'~', U'\xA0', U'Ж', U'\xFFFD'}) EXPECT_FALSE(IsControlCharacter(c));
}

}  // namespace
