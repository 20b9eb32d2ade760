// The INSTRUMENT_SEARCH_PORTS setting, whatever a user or a script may put in it. Beyond not
// crashing, the map the parser returns must hold what the setting says and nothing else:
// - only COM1..COM8 are mapped, the only ports the program probes;
// - every entry kept is one of the setting's own entries, "COMn=PATH" with the letters in any
//   case and n written without leading zeros, and it is the last such entry for n;
// - every entry is either kept or counted in a warning, so none is dropped without a word;
// - every warning is one line of standard error, at most one a reason, with no control
//   character in it (the setting's own bytes are shown escaped).
// The setting is cut into entries here independently of the parser: entries are separated by
// blanks (space, tab, line ends) and commas.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ports/linux/port_map.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

std::vector<std::string_view> Entries(std::string_view setting) {
  std::vector<std::string_view> entries;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= setting.size(); ++i) {
    if (i == setting.size() || IsSeparator(setting[i])) {
      if (i > start) entries.push_back(setting.substr(start, i - start));
      start = i + 1;
    }
  }
  return entries;
}

// The path of `entry` when it maps COM`number`, as the setting spells such an entry.
std::string_view PathFor(std::string_view entry, int number) {
  const std::string key = std::to_string(number) + "=";
  if (entry.size() <= 3 + key.size() || entry.substr(3, key.size()) != key) return {};
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(entry[i])) != "COM"[i]) return {};
  }
  return entry.substr(3 + key.size());
}

// The path of the last entry in the setting that maps COM`number`.
std::string_view LastPathFor(const std::vector<std::string_view>& entries, int number) {
  std::string_view last;
  for (const std::string_view entry : entries) {
    const std::string_view path = PathFor(entry, number);
    if (!path.empty()) last = path;
  }
  return last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view setting(reinterpret_cast<const char*>(data), size);
  const serial::PortMap map = serial::ParsePortSetting(setting);
  const std::vector<std::string_view> entries = Entries(setting);

  for (const auto& [number, path] : map.devices) {
    if (number < 1 || number > serial::kHighestMappedCom) std::abort();
    if (path.empty() || path != LastPathFor(entries, number)) std::abort();
  }
  if (map.devices.size() + map.ignoredEntries != entries.size()) std::abort();
  if (map.warnings.size() > 3 || (map.ignoredEntries == 0) != map.warnings.empty()) std::abort();
  for (const std::string& warning : map.warnings) {
    for (const char c : warning) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    }
  }
  return 0;
}
