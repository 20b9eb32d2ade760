#include "scan/csv_field.h"

#include "platform/text/utf8.h"
#include "scan/terminal_text.h"

namespace scan {
namespace {

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// What spreadsheets read as the start of a formula (OWASP's "CSV injection").
bool StartsFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos;
}

}  // namespace

std::string CsvTextField(std::string_view utf8) {
  const std::string shown = EscapeForTerminal(ValidUtf8(utf8), Backslash::kKept);
  if (StartsFormula(shown)) return Quoted("'" + shown);
  // Control characters are escaped by now, so a line break never needs the quotes.
  if (shown.find_first_of(",\"") == std::string::npos) return shown;
  return Quoted(shown);
}

}  // namespace scan
