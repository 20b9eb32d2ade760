/*
 * Classifies a string by the strict COM-name rule, telling a bad name apart from a good name with
 * a bad number; ComNumberOf keeps only the kPort case.
 */
#include "platform/ports/com_name.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace serial {

ComName ParseComName(std::string_view name, int highest) {
  const auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  if (name.size() < 4 || upper(name[0]) != 'C' || upper(name[1]) != 'O' || upper(name[2]) != 'M') return {};
  const std::string_view digits = name.substr(3);
  const bool decimal = std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  // The size check above leaves at least one digit for front(). "COM01" is rejected here as no COM
  // name at all.
  if (!decimal || (digits.front() == '0' && digits.size() > 1)) return {};
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // An overflowing number such as "COM99999999999" is kOutOfRange with number 0, and so are 0 and
  // anything above `highest`.
  if (error != std::errc() || number < 1 || number > highest) return {ComNameKind::kOutOfRange, 0};
  return {ComNameKind::kPort, number};
}

std::optional<int> ComNumberOf(std::string_view name, int highest) {
  const ComName parsed = ParseComName(name, highest);
  return parsed.kind == ComNameKind::kPort ? std::optional(parsed.number) : std::nullopt;
}

}  // namespace serial
