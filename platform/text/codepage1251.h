// Code page 1251 <-> Unicode through a table of our own. Program text stays in code page 1251;
// it is converted only where it meets the screen, and string-table sources are UTF-8.
#pragma once

#include <string>
#include <string_view>

char16_t Cp1251ToUnicode(unsigned char byte);
// The byte for a code point, or -1 when the code page has none.
int UnicodeToCp1251(char32_t codePoint);

std::u16string Cp1251ToUtf16(std::string_view cp1251);
// Each UTF-16 unit as its byte; a unit the code page lacks becomes '?'. `Unit` is char16_t, or
// wchar_t where the system's wide characters are UTF-16 (Windows).
template <typename Unit>
std::string Utf16ToCp1251(std::basic_string_view<Unit> utf16) {
  std::string bytes;
  bytes.reserve(utf16.size());
  for (const Unit unit : utf16) {
    const int byte = UnicodeToCp1251(static_cast<char32_t>(unit));
    bytes += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return bytes;
}
std::string Cp1251ToUtf8(std::string_view cp1251);
// Characters the code page lacks, and each sequence that is not valid UTF-8, become '?'.
std::string Utf8ToCp1251(std::string_view utf8);
