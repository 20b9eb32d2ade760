#include "platform/text/terminal_escape.h"

#include <cstdio>
#include <optional>

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The sequences UTF-8 has beyond ASCII: which lead bytes start one, its length, the payload
// bits of the lead byte, and the lowest code point it may carry (anything lower is an overlong
// form, which some terminals would still read as a control character).
struct SequenceForm {
  unsigned char leadMask;
  unsigned char leadBits;
  std::size_t length;
  unsigned char payloadMask;
  char32_t lowest;
};
constexpr SequenceForm kSequenceForms[] = {
    {.leadMask = 0xE0, .leadBits = 0xC0, .length = 2, .payloadMask = 0x1F, .lowest = 0x80},
    {.leadMask = 0xF0, .leadBits = 0xE0, .length = 3, .payloadMask = 0x0F, .lowest = 0x800},
    {.leadMask = 0xF8, .leadBits = 0xF0, .length = 4, .payloadMask = 0x07, .lowest = 0x10000},
};

struct Decoded {
  std::size_t length;
  char32_t codePoint;
};

// The UTF-8 sequence at the start of `text`; nullopt when the bytes there are not valid UTF-8
// (a stray continuation, a cut sequence, an overlong form, a surrogate, a value above
// U+10FFFF).
std::optional<Decoded> DecodeOne(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return Decoded{.length = 1, .codePoint = lead};
  for (const SequenceForm& form : kSequenceForms) {
    if ((lead & form.leadMask) != form.leadBits) continue;
    if (text.size() < form.length) return std::nullopt;
    char32_t codePoint = lead & form.payloadMask;
    for (std::size_t i = 1; i < form.length; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (!IsContinuation(byte)) return std::nullopt;
      codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < form.lowest || codePoint > 0x10FFFF || surrogate) return std::nullopt;
    return Decoded{.length = form.length, .codePoint = codePoint};
  }
  return std::nullopt;
}

bool IsControl(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

std::string HexEscape(unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02X", value);
  return escape;
}

}  // namespace

std::string EscapeForTerminal(std::string_view utf8) {
  std::string shown;
  while (!utf8.empty()) {
    const auto decoded = DecodeOne(utf8);
    if (!decoded) {
      shown += HexEscape(static_cast<unsigned char>(utf8[0]));
      utf8.remove_prefix(1);
      continue;
    }
    const auto [length, codePoint] = *decoded;
    if (IsControl(codePoint)) {
      shown += HexEscape(static_cast<unsigned>(codePoint));
    } else if (codePoint == U'\\') {
      shown += "\\\\";
    } else {
      shown += utf8.substr(0, length);
    }
    utf8.remove_prefix(length);
  }
  return shown;
}
