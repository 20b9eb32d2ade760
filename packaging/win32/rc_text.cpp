/*
 * Spells resource-table texts for a UTF-8 script: ProgramText round-trips a text through code page
 * 1251, and QuotedString quotes it byte by byte.
 */
#include "packaging/win32/rc_text.h"

#include <cstdio>

#include "platform/text/codepage1251.h"

namespace rc_script {

std::string ProgramText(std::string_view utf8) { return Cp1251ToUtf8(Utf8ToCp1251(utf8)); }

namespace {

std::string Escape(char ch) {
  switch (ch) {
    case '"':
      return "\"\"";
    case '\\':
      return "\\\\";
    case '\r':
      return "\\r";
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(ch);
  // Bytes 0x80 and up pass unchanged, so multibyte UTF-8 sequences stay whole; only bytes below
  // 0x20 and 0x7F become octal, e.g. 0x01 gives \001.
  if (byte >= 0x20 && byte != 0x7F) return std::string(1, ch);
  char octal[8];
  std::snprintf(octal, sizeof octal, "\\%03o", byte);
  return octal;
}

}  // namespace

std::string QuotedString(std::string_view utf8) {
  std::string quoted = "\"";
  for (char ch : utf8) quoted += Escape(ch);
  return quoted + "\"";
}

}  // namespace rc_script
