/*
 * Splits at each CR LF, skipping the LF with the CR, and drops lone CR, LF and zero bytes:
 * "a\rb\r\n" gives "ab" and "".
 */
#include "platform/text/edit_lines.h"

std::vector<std::string> EditControlLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char byte = text[i];
    if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.emplace_back();
      ++i;
    } else if (byte != '\0' && byte != '\r' && byte != '\n') {
      lines.back() += byte;
    }
  }
  return lines;
}
