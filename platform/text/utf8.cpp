#include "platform/text/utf8.h"

namespace {

// The lead bytes of multi-byte sequences, with the range their second byte must fall in; the
// later bytes are continuation bytes 0x80..0xBF. The narrow second ranges are what keeps out
// overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4). 0xC0, 0xC1 and
// 0xF5..0xFF start nothing: every sequence they could start is overlong or too large.
struct LeadForm {
  unsigned char firstLead;
  unsigned char lastLead;
  std::size_t length;
  unsigned char secondLowest;
  unsigned char secondHighest;
};
constexpr LeadForm kLeadForms[] = {
    {.firstLead = 0xC2, .lastLead = 0xDF, .length = 2, .secondLowest = 0x80, .secondHighest = 0xBF},
    {.firstLead = 0xE0, .lastLead = 0xE0, .length = 3, .secondLowest = 0xA0, .secondHighest = 0xBF},
    {.firstLead = 0xE1, .lastLead = 0xEC, .length = 3, .secondLowest = 0x80, .secondHighest = 0xBF},
    {.firstLead = 0xED, .lastLead = 0xED, .length = 3, .secondLowest = 0x80, .secondHighest = 0x9F},
    {.firstLead = 0xEE, .lastLead = 0xEF, .length = 3, .secondLowest = 0x80, .secondHighest = 0xBF},
    {.firstLead = 0xF0, .lastLead = 0xF0, .length = 4, .secondLowest = 0x90, .secondHighest = 0xBF},
    {.firstLead = 0xF1, .lastLead = 0xF3, .length = 4, .secondLowest = 0x80, .secondHighest = 0xBF},
    {.firstLead = 0xF4, .lastLead = 0xF4, .length = 4, .secondLowest = 0x80, .secondHighest = 0x8F},
};

const LeadForm* FormOf(unsigned char lead) {
  for (const LeadForm& form : kLeadForms)
    if (lead >= form.firstLead && lead <= form.lastLead) return &form;
  return nullptr;
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

Utf8Sequence FirstUtf8Sequence(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {.length = 1, .codePoint = lead};
  const LeadForm* form = FormOf(lead);
  if (!form) return {.length = 1, .codePoint = std::nullopt};
  // The lead byte's payload: the bits below its length marker (110xxxxx, 1110xxxx, 11110xxx).
  char32_t codePoint = lead & (0xFFu >> (form->length + 1));
  for (std::size_t i = 1; i < form->length; ++i) {
    if (i == text.size()) return {.length = i, .codePoint = std::nullopt};
    const auto byte = static_cast<unsigned char>(text[i]);
    const unsigned char lowest = i == 1 ? form->secondLowest : 0x80;
    const unsigned char highest = i == 1 ? form->secondHighest : 0xBF;
    if (byte < lowest || byte > highest) return {.length = i, .codePoint = std::nullopt};
    codePoint = (codePoint << 6) | (byte & 0x3Fu);
  }
  return {.length = form->length, .codePoint = codePoint};
}

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  while (!text.empty()) {
    const Utf8Sequence sequence = FirstUtf8Sequence(text);
    if (sequence.codePoint)
      valid += text.substr(0, sequence.length);
    else
      valid += kReplacement;
    text.remove_prefix(sequence.length);
  }
  return valid;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

bool IsControlCharacter(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

bool IsBidiControl(char32_t codePoint) {
  return codePoint == 0x061C || codePoint == 0x200E || codePoint == 0x200F ||
         (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}
