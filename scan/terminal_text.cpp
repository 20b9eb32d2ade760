/*
 * Prepares instrument text for the terminal, and counts the columns of UTF-8 text by skipping its
 * continuation bytes.
 */
#include "scan/terminal_text.h"

#include "scan/shown_text.h"

namespace scan {

std::string TerminalTextOf(std::string_view cp1251) { return EscapeForTerminal(ShownText(cp1251)); }

int ColumnsOf(std::string_view utf8) {
  // A byte of the form 10xxxxxx continues a code point, so "Ж" (0xD0 0x96) counts as one column.
  const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  int columns = 0;
  for (const char c : utf8)
    if (!continuation(c)) ++columns;
  return columns;
}

}  // namespace scan
