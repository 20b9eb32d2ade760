/*
 * Converts between code page 1251 bytes and UTF-16 window text.
 */
#include "platform/classlib/wide_text.h"

#include "platform/text/codepage1251.h"

WideText ToWindowText(std::string_view cp1251) {
  WideText text;
  // Each nonzero byte becomes one UTF-16 unit, so the byte count bounds the length.
  text.reserve(cp1251.size());
  for (char byte : cp1251) {
    if (byte != '\0') text += static_cast<WCHAR>(Cp1251ToUnicode(static_cast<unsigned char>(byte)));
  }
  return text;
}

CString FromWindowText(std::basic_string_view<WCHAR> text) { return CString(Utf16ToCp1251(text).c_str()); }
