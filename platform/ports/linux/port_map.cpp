// The COM port map from the INSTRUMENT_SEARCH_PORTS setting, and how the map is described.
#include "platform/ports/linux/port_map.h"

#include "platform/ports/com_name.h"
#include "platform/text/terminal_escape.h"

namespace serial {

namespace {

constexpr std::string_view kSettingName = "INSTRUMENT_SEARCH_PORTS";

// Commas and every kind of blank, newlines included, separate entries. A run of them counts as
// one, so "COM1=/a,, COM2=/b" gives two entries.
bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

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

// Entries ignored for one reason. A setting of thousands of bad entries gets one line a reason,
// with the count and the first entry as the example.
struct IgnoredEntries {
  std::size_t count = 0;
  std::string first;
  int firstCom = 0;  // for entries replaced by a later one: the COM number they share

  // Only the first entry of each kind is kept as the example; later ones only raise the count.
  void Add(std::string_view entry, int com = 0) {
    if (count++ != 0) return;
    first = entry;
    firstCom = com;
  }
};

std::string Quoted(std::string_view entry) { return "\"" + std::string(entry) + "\""; }

std::optional<std::string> WarningFor(const IgnoredEntries& ignored, std::string_view why) {
  if (ignored.count == 0) return std::nullopt;
  // One entry is quoted on its own. Several give the count and the first, so even a huge setting
  // yields one line per reason.
  if (ignored.count == 1)
    return std::string(kSettingName) + ": " + Quoted(ignored.first) + " ignored: " + std::string(why);
  return std::string(kSettingName) + ": " + std::to_string(ignored.count) + " entries ignored: " + std::string(why) +
         " (the first: " + Quoted(ignored.first) + ")";
}

// One replaced entry names its COM number and the entry that won.
std::optional<std::string> WarningForReplaced(const IgnoredEntries& replaced, const PortMap& map) {
  // Several replacements fall back to the counted form, because no single COM number and winner
  // can stand for them all.
  if (replaced.count != 1) return WarningFor(replaced, "a later entry maps the same COM number, and the last one wins");
  // The winner is looked up in the finished map. For "COM1=/a COM1=/b", the warning names COM1 and
  // /b, and the entry kept as the example is "COM1=/a".
  return std::string(kSettingName) + ": COM" + std::to_string(replaced.firstCom) +
         " is given more than once; the last entry, " + map.devices.at(replaced.firstCom) + ", wins";
}

}  // namespace

PortMap ParsePortSetting(std::string_view setting) {
  PortMap map;
  map.origin = "from " + std::string(kSettingName);
  map.emptyReason = "the setting names no port COM1 to COM8";
  // Each reason has its own tally, so each reason yields at most one warning line.
  IgnoredEntries malformed, outOfRange, replaced;
  std::map<int, std::string_view> entryOf;
  for (const std::string_view entry : SplitEntries(setting)) {
    const std::size_t equals = entry.find('=');
    const ComName com =
        equals == std::string_view::npos ? ComName{} : ParseComName(entry.substr(0, equals), kHighestMappedCom);
    // An entry with no '=' is no COM name, and neither is "=/x", whose empty name fails
    // ParseComName. An empty path, as in "COM1=", is malformed too. This test comes before the
    // range test, so "COM9=" counts as malformed, not out of range.
    if (com.kind == ComNameKind::kNotAComName || equals + 1 == entry.size()) {
      malformed.Add(entry);
    } else if (com.kind == ComNameKind::kOutOfRange) {
      outOfRange.Add(entry);
    } else {
      const int number = com.number;
      // entryOf holds the entry text behind each number, so a repeat puts the entry it replaces,
      // with its number, into the replaced tally.
      if (const auto earlier = entryOf.find(number); earlier != entryOf.end()) replaced.Add(earlier->second, number);
      entryOf[number] = entry;
      // insert_or_assign lets the last entry for a number win.
      map.devices.insert_or_assign(number, std::string(entry.substr(equals + 1)));
    }
  }
  // Each ignored entry lands in exactly one tally, so this sum counts each one once.
  map.ignoredEntries = malformed.count + outOfRange.count + replaced.count;
  for (const auto& warning :
       {WarningFor(malformed, "expected COMn=PATH"), WarningFor(outOfRange, "only COM1 to COM8 can be mapped"),
        WarningForReplaced(replaced, map)}) {
    // The entries come from the environment: control characters in them are shown, not sent.
    if (warning) map.warnings.push_back(EscapeForTerminal(*warning));
  }
  return map;
}

PortMap BuildPortMap(const std::optional<std::string_view>& setting, const std::filesystem::path& sysfsRoot,
                     const std::filesystem::path& devRoot, const std::filesystem::path& procRoot) {
  // A setting that is set but empty still goes to ParsePortSetting and gives an empty map, with no
  // discovery.
  return setting ? ParsePortSetting(*setting) : DiscoverPorts(sysfsRoot, devRoot, procRoot);
}

std::vector<std::string> DescribePortMap(const PortMap& map) {
  const std::string heading = "COM port map (" + EscapeForTerminal(map.origin) + ")";
  // An empty map is one line, the heading plus the reason, rather than a heading with nothing
  // under it.
  if (map.devices.empty()) return {heading + ": empty, " + map.emptyReason};
  std::vector<std::string> lines{heading + ":"};
  for (const auto& [number, path] : map.devices) {
    lines.push_back("COM" + std::to_string(number) + " = " + EscapeForTerminal(path));
  }
  return lines;
}

std::optional<std::string> AdviceForEmptyMap(const PortMap& map) {
  // ParsePortSetting leaves discovered false, so a map built from the setting always gets nullopt
  // here.
  if (!map.discovered || !map.devices.empty()) return std::nullopt;
  return "no serial port found (" + map.origin + ": " + map.emptyReason +
         "); plug in an adapter, or name a device with INSTRUMENT_SEARCH_PORTS=\"COM1=/dev/ttyUSB0\"";
}

}  // namespace serial
