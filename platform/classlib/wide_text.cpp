#include "platform/classlib/wide_text.h"

#include "platform/text/codepage1251.h"

WideText ToWindowText(std::string_view cp1251) {
  WideText text;
  text.reserve(cp1251.size());
  for (char byte : cp1251) {
    if (byte != '\0') text += static_cast<WCHAR>(Cp1251ToUnicode(static_cast<unsigned char>(byte)));
  }
  return text;
}

CString FromWindowText(std::basic_string_view<WCHAR> text) {
  CString result;
  for (WCHAR unit : text) {
    const int byte = UnicodeToCp1251(static_cast<char32_t>(unit));
    result += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return result;
}
