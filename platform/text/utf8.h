// UTF-8, once for the whole tree: a strict decoder, the encoder, and which characters are
// control characters. Whatever decides what may reach a terminal (the terminal window, the
// scan's table) or whether a text is valid (the scan's CSV, the code page conversion) reads
// text through these, so they all agree.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the bytes at the start of a text hold.
struct Utf8Sequence {
  std::size_t length = 0;             // bytes it takes, at least 1
  std::optional<char32_t> codePoint;  // nullopt: these bytes are not valid UTF-8
};

// The first sequence of `text`, which must not be empty. Valid means well-formed as Unicode
// defines it: no overlong form (some terminals would still read one as a control character),
// no surrogate, nothing above U+10FFFF. An invalid sequence is as long as the start of a valid
// one that it holds (a lead byte and the continuation bytes that may follow it, "\xE2\x82" cut
// short), or one byte that starts none (a stray continuation, 0xC0, 0xFF): Unicode's "maximal
// subpart", which is also what nlohmann/json replaces with one U+FFFD.
Utf8Sequence FirstUtf8Sequence(std::string_view text);

// `text` with each invalid sequence replaced by U+FFFD (as nlohmann/json writes it).
std::string ValidUtf8(std::string_view text);

// Appends `codePoint` (at most U+10FFFF) in one to four bytes.
void AppendUtf8(std::string& out, char32_t codePoint);

// C0 (U+0000..U+001F), DEL and C1 (U+0080..U+009F): characters that steer a terminal instead
// of showing.
bool IsControlCharacter(char32_t codePoint);

// Unicode's bidirectional controls (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069):
// invisible, yet they reorder the text around them, so a device's product string could make a
// line read other than it is.
bool IsBidiControl(char32_t codePoint);
