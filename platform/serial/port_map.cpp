// The COM port map from the INSTRUMENT_SEARCH_PORTS setting, and how the map is described.
#include "platform/serial/port_map.h"

#include <cctype>
#include <charconv>

namespace serial {

namespace {

constexpr std::string_view kSettingName = "INSTRUMENT_SEARCH_PORTS";

// Commas and whitespace both separate entries, so "COM1=/dev/ttyS0, COM2=/dev/ttyUSB0" gives two
// entries, and a path cannot contain either.
bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A run of separators yields no empty entry: ",,COM1=a" gives just "COM1=a".
std::vector<std::string_view> SplitEntries(std::string_view setting) {
  std::vector<std::string_view> entries;
  std::size_t pos = 0;
  while (pos < setting.size()) {
    if (IsSeparator(setting[pos])) {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < setting.size() && !IsSeparator(setting[end])) ++end;
    entries.push_back(setting.substr(pos, end - pos));
    pos = end;
  }
  return entries;
}

bool StartsWithComIgnoringCase(std::string_view key) {
  if (key.size() < 3) return false;
  // The unsigned char cast keeps toupper defined for bytes above 127, so "com3" and "Com3" match
  // like "COM3".
  const auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  return upper(key[0]) == 'C' && upper(key[1]) == 'O' && upper(key[2]) == 'M';
}

// "COMn" -> n; nullopt when the key is no COM name. Leading zeros are refused, as in
// device names.
std::optional<int> ComNumberOfKey(std::string_view key) {
  if (!StartsWithComIgnoringCase(key)) return std::nullopt;
  const std::string_view digits = key.substr(3);
  // "COM" alone and "COM03" are refused here; "COM0" passes and is rejected later as out of range.
  if (digits.empty() || (digits.front() == '0' && digits.size() > 1)) return std::nullopt;
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // A number too large for int returns 0, so the caller reports the range warning rather than a
  // syntax warning.
  if (error == std::errc::result_out_of_range) return 0;
  // Trailing non-digits, as in "COM2x", make the key no COM name.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

std::string Ignored(std::string_view entry, std::string_view why) {
  return std::string(kSettingName) + ": \"" + std::string(entry) + "\" ignored: " + std::string(why);
}

}  // namespace

PortMap ParsePortSetting(std::string_view setting) {
  PortMap map;
  map.origin = "from " + std::string(kSettingName);
  // Preset so that an empty or fully rejected setting still explains why the map is empty.
  map.emptyReason = "the setting names no port COM1 to COM8";
  for (const std::string_view entry : SplitEntries(setting)) {
    const std::size_t equals = entry.find('=');
    const std::optional<int> number =
        equals == std::string_view::npos ? std::nullopt : ComNumberOfKey(entry.substr(0, equals));
    // A missing '=', a key that is no COM name, or nothing after '=' (as in "COM1=") all get the
    // same syntax warning.
    if (!number || equals + 1 == entry.size()) {
      map.warnings.push_back(Ignored(entry, "expected COMn=PATH"));
      continue;
    }
    // Numbers outside 1 to kHighestMappedCom, including 0 and overflowed keys, are dropped with a
    // warning.
    if (*number < 1 || *number > kHighestMappedCom) {
      map.warnings.push_back(Ignored(entry, "only COM1 to COM8 can be mapped"));
      continue;
    }
    // insert_or_assign overwrites the earlier entry, so "COM1=a COM1=b" maps COM1 to b and warns
    // once, naming b.
    const auto [it, inserted] = map.devices.insert_or_assign(*number, std::string(entry.substr(equals + 1)));
    if (!inserted) {
      map.warnings.push_back(std::string(kSettingName) + ": COM" + std::to_string(*number) +
                             " is given more than once; the last entry, " + it->second + ", wins");
    }
  }
  return map;
}

PortMap BuildPortMap(const std::optional<std::string_view>& setting, const std::filesystem::path& sysfsRoot,
                     const std::filesystem::path& devRoot) {
  // A present setting, even an empty one, replaces discovery entirely; only its absence scans
  // sysfsRoot and devRoot.
  return setting ? ParsePortSetting(*setting) : DiscoverPorts(sysfsRoot, devRoot);
}

std::vector<std::string> DescribePortMap(const PortMap& map) {
  const std::string heading = "COM port map (" + map.origin + ")";
  // An empty map is described in a single line that joins the heading and the reason.
  if (map.devices.empty()) return {heading + ": empty, " + map.emptyReason};
  std::vector<std::string> lines{heading + ":"};
  // One line per mapped port, for example "COM1 = /dev/ttyUSB0".
  for (const auto& [number, path] : map.devices) lines.push_back("COM" + std::to_string(number) + " = " + path);
  return lines;
}

std::optional<std::string> AdviceForEmptyMap(const PortMap& map, const std::string& programName) {
  // Only a discovered map that came out empty gets advice; every other map gets nullopt.
  if (!map.discovered || !map.devices.empty()) return std::nullopt;
  return programName + ": no serial port found (" + map.origin + ": " + map.emptyReason +
         "); plug in an adapter, or name a device with INSTRUMENT_SEARCH_PORTS=\"COM1=/dev/ttyUSB0\"";
}

}  // namespace serial
