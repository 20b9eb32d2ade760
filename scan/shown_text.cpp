/*
 * Drops every zero byte from the code page 1251 text before converting it, so no output format
 * ever sees one.
 */
#include "scan/shown_text.h"

#include "platform/text/codepage1251.h"

namespace scan {

std::string ShownText(std::string_view cp1251) {
  std::string withoutZeroBytes(cp1251);
  std::erase(withoutZeroBytes, '\0');
  return Cp1251ToUtf8(withoutZeroBytes);
}

}  // namespace scan
