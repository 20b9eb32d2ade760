// The COM port map discovered from sysfs, the way Wine numbers serial devices: real UARTs,
// then USB serial adapters, then USB modems (CDC ACM). Nothing is opened.
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/ports/linux/port_map.h"
#include "platform/ports/linux/session_terminals.h"

namespace serial {

namespace {

namespace fs = std::filesystem;

// In numbering order.
constexpr std::array<std::string_view, 3> kGroups = {"ttyS", "ttyUSB", "ttyACM"};

struct Candidate {
  std::size_t group;
  int number;
  std::string name;
  bool operator<(const Candidate& other) const {
    return group != other.group ? group < other.group : number < other.number;
  }
};

// "ttyUSB10" -> {1, 10}; nullopt for names of no group ("ttySAC0", "ttyS", "tty1").
std::optional<Candidate> CandidateOf(const std::string& name) {
  for (std::size_t group = 0; group < kGroups.size(); ++group) {
    const std::string_view prefix = kGroups[group];
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    int number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error == std::errc() && end == last) return Candidate{group, number, name};
  }
  return std::nullopt;
}

std::optional<std::string> ReadSmallFile(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> ConsoleDevices(const fs::path& ttyClass) {
  std::set<std::string> names;
  std::istringstream active(ReadSmallFile(ttyClass / "console" / "active").value_or(""));
  for (std::string name; active >> name;) names.insert(name);
  return names;
}

// Linux creates ttyS nodes whether or not a UART is there; sysfs gives those type 0.
bool IsRealUart(const fs::path& ttyClass, const std::string& name) {
  std::istringstream type(ReadSmallFile(ttyClass / name / "type").value_or(""));
  int value = 0;
  return static_cast<bool>(type >> value) && value != 0;
}

// The device number sysfs gives in "dev" ("4:64").
std::optional<dev_t> DeviceNumber(const fs::path& ttyClass, const std::string& name) {
  std::istringstream text(ReadSmallFile(ttyClass / name / "dev").value_or(""));
  unsigned majorNumber = 0, minorNumber = 0;
  char colon = 0;
  if (!(text >> majorNumber >> colon >> minorNumber) || colon != ':') return std::nullopt;
  return makedev(majorNumber, minorNumber);
}

// A login's line (a serial console with getty on it) is some session's controlling terminal.
bool ControlsASession(const fs::path& ttyClass, const std::string& name, const std::set<dev_t>& controlling) {
  const std::optional<dev_t> number = DeviceNumber(ttyClass, name);
  return number && controlling.count(*number) != 0;
}

std::vector<Candidate> SerialDevices(const fs::path& ttyClass, const fs::path& devRoot, const fs::path& procRoot) {
  const std::set<std::string> console = ConsoleDevices(ttyClass);
  const std::set<dev_t> controlling = ControllingTerminals(procRoot);
  std::vector<Candidate> found;
  std::error_code error;
  for (fs::directory_iterator it(ttyClass, error), end; !error && it != end; it.increment(error)) {
    const std::optional<Candidate> candidate = CandidateOf(it->path().filename().string());
    if (!candidate || console.count(candidate->name) != 0) continue;
    if (ControlsASession(ttyClass, candidate->name, controlling)) continue;
    if (kGroups[candidate->group] == "ttyS" && !IsRealUart(ttyClass, candidate->name)) continue;
    std::error_code missing;
    if (!fs::exists(devRoot / candidate->name, missing)) continue;
    found.push_back(*candidate);
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

PortMap DiscoverPorts(const fs::path& sysfsRoot, const fs::path& devRoot, const fs::path& procRoot) {
  const fs::path ttyClass = sysfsRoot / "class" / "tty";
  PortMap map;
  map.origin = "discovered in " + ttyClass.string();
  map.discovered = true;
  map.emptyReason = "no serial device there besides the console, login lines and UARTs of unknown type";
  int com = 0;
  for (const Candidate& device : SerialDevices(ttyClass, devRoot, procRoot)) {
    map.devices.emplace(++com, (devRoot / device.name).string());
  }
  return map;
}

}  // namespace serial
