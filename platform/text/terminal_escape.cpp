/*
 * Walks the UTF-8 text one sequence at a time, copying each sequence unchanged unless it is
 * invalid, a control character, a bidirectional control or a backslash to be escaped.
 */
#include "platform/text/terminal_escape.h"

#include <cstdio>

#include "platform/text/utf8.h"

namespace {

std::string HexEscape(unsigned value) {
  char escape[8];
  // Two hex digits fit any byte or C1 code point, so "\xFF" and its zero take five of the eight
  // bytes.
  std::snprintf(escape, sizeof escape, "\\x%02X", value);
  return escape;
}

std::string UnicodeEscape(char32_t codePoint) {
  char escape[12];
  std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(codePoint));
  return escape;
}

}  // namespace

std::string EscapeForTerminal(std::string_view utf8, Backslash backslash) {
  std::string shown;
  while (!utf8.empty()) {
    const Utf8Sequence sequence = FirstUtf8Sequence(utf8);
    const std::string_view bytes = utf8.substr(0, sequence.length);
    // An invalid sequence is escaped byte by byte: "\xE2\x82" cut short is shown as the text
    // \xE2\x82.
    if (!sequence.codePoint) {
      for (const char byte : bytes) shown += HexEscape(static_cast<unsigned char>(byte));
    } else if (IsControlCharacter(*sequence.codePoint)) {
      shown += HexEscape(static_cast<unsigned>(*sequence.codePoint));
    } else if (IsBidiControl(*sequence.codePoint)) {
      shown += UnicodeEscape(*sequence.codePoint);
    } else if (*sequence.codePoint == U'\\' && backslash == Backslash::kEscaped) {
      shown += "\\\\";
    } else {
      shown += bytes;
    }
    utf8.remove_prefix(sequence.length);
  }
  return shown;
}
