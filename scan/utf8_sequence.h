// The one strict UTF-8 decoder of instrument-scan's output. The terminal escapes and the CSV's
// replacement of bytes that are not UTF-8 both read text through it, so they agree on what is
// valid.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace scan {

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

// `text` with each invalid sequence replaced by U+FFFD, as the JSON document writes it.
std::string ValidUtf8(std::string_view text);

}  // namespace scan
