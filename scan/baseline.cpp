// Reading a baseline and comparing a scan with it. Texts are compared as every output shows
// them (UTF-8, zero bytes left out: ShownText), which is what a baseline's JSON holds.
#include "scan/baseline.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "scan/report_format.h"
#include "scan/shown_text.h"

namespace scan {

namespace {

using Json = nlohmann::json;

// Picks the steadiest key the port has: a non-empty USB serial, else the by-path link, else a
// non-empty COM name, else the device path. An empty serial falls through to the next key. For
// example, serial "A1" with COM "COM3" gives "usb:A1", and no serial with COM "COM3" gives
// "com:COM3".
std::string KeyOf(const std::optional<std::string>& usbSerial, const std::optional<std::string>& byPath,
                  const std::string& com, const std::string& device) {
  if (usbSerial && !usbSerial->empty()) return "usb:" + *usbSerial;
  if (byPath) return "by-path:" + *byPath;
  if (!com.empty()) return "com:" + com;
  return "device:" + device;
}

// A missing key and a value that is not a string both give nullopt, so a wrong type counts as
// absent instead of throwing.
std::optional<std::string> StringAt(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// One instrument of a baseline port; false when it is not one.
bool ReadInstrument(const Json& json, PortKey::Found& found) {
  // The address must be a JSON integer; a float or a string rejects this instrument, and through
  // ReadPort the whole baseline.
  if (!json.is_object() || !json.contains("address") || !json["address"].is_number_integer()) return false;
  const std::optional<std::string> name = StringAt(json, "name");
  const std::optional<std::string> date = StringAt(json, "date");
  const std::optional<std::string> maker = StringAt(json, "maker");
  // All three texts must be present as strings, though an empty string is accepted.
  if (!name || !date || !maker) return false;
  found = {json["address"].get<int>(), {*name, *date, *maker}};
  return true;
}

// One port of a baseline; false when it is not one of a scan's result.
bool ReadPort(const Json& json, PortKey& port) {
  if (!json.is_object()) return false;
  const std::optional<std::string> device = StringAt(json, "device");
  const std::optional<std::string> status = StringAt(json, "status");
  if (!device || !status || !json.contains("instruments") || !json["instruments"].is_array()) return false;
  // "port" is optional; without it the COM name is empty, so both the key and the label fall back
  // to the device path.
  const std::string com = StringAt(json, "port").value_or("");
  std::optional<std::string> serial;
  // The serial is read only when "usb" is an object; a "usb" object without a string serial leaves
  // no serial.
  if (const auto usb = json.find("usb"); usb != json.end() && usb->is_object()) serial = StringAt(*usb, "serial");
  port.key = KeyOf(serial, StringAt(json, "by_path"), com, *device);
  port.label = com.empty() ? *device : com;
  // Any status text other than "searched" counts as not searched.
  port.searched = *status == "searched";
  for (const Json& instrument : json["instruments"]) {
    PortKey::Found found;
    // One malformed instrument rejects the whole port.
    if (!ReadInstrument(instrument, found)) return false;
    port.instruments.push_back(found);
  }
  return true;
}

// A place's label and address, and the identity found there, while pairing what is left.
struct Loose {
  // For a removed entry this indexes the baseline's ports, for an added one this scan's ports;
  // PairMoves relates the two through portMatch.
  std::size_t port;  // index into the ports of its side
  Place place;
  Identity identity;
  bool paired = false;
};

Change Moved(const Loose& then, const Loose& now) {
  return {
      .kind = ChangeKind::kMoved, .then = then.place, .now = now.place, .before = then.identity, .after = now.identity};
}

// Pairs each removed instrument with an added one of its identity: on its own port first, in
// address order (both lists are in port and address order), then on any port.
std::vector<Change> PairMoves(std::vector<Loose>& removed, std::vector<Loose>& added,
                              const std::vector<std::size_t>& portMatch) {
  std::vector<Change> moves;
  // In the first pass only same-port pairs are taken, so a cross-port candidate never takes an
  // instrument that its own port could match. The second pass pairs what is left anywhere. The
  // paired flags let each entry pair once, and the first unpaired candidate in list order wins.
  for (const bool samePort : {true, false}) {
    for (Loose& gone : removed) {
      if (gone.paired) continue;
      for (Loose& come : added) {
        if (come.paired || come.identity != gone.identity) continue;
        // An unmatched baseline port maps to now.size(), which no added index equals, so its
        // instruments pair only in the second pass.
        if (samePort && portMatch[gone.port] != come.port) continue;
        gone.paired = come.paired = true;
        moves.push_back(Moved(gone, come));
        break;
      }
    }
  }
  return moves;
}

}  // namespace

std::variant<Baseline, std::string> ReadBaseline(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "--compare: cannot read " + path;
  // Read up to one byte past the largest result this program writes, whatever the file holds.
  std::string text(kLargestBaseline + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Only bad() is an error: a file shorter than the buffer sets eof and fail, as expected.
  if (file.bad()) return "--compare: cannot read " + path;
  text.resize(static_cast<std::size_t>(file.gcount()));
  if (text.size() > kLargestBaseline) {
    // With the 16 MiB limit the message says "16 MiB at most".
    return "--compare: " + path + " is larger than any result of instrument-scan (" +
           std::to_string(kLargestBaseline / (1024 * 1024)) + " MiB at most), so it is none";
  }
  return ParseBaseline(path, text);
}

std::variant<Baseline, std::string> ParseBaseline(const std::string& path, const std::string& text) {
  // Parsing runs with exceptions off: text that is not JSON yields a discarded value, which is
  // tested next, instead of throwing.
  const Json json = Json::parse(text, nullptr, false);
  const std::string notOurs = "--compare: " + path + " is not a result of instrument-scan --format json";
  // A missing or non-string "program" gives nullopt, which compares unequal to the name.
  if (json.is_discarded() || !json.is_object() || StringAt(json, "program") != "instrument-scan") return notOurs;
  // A result written before documents had a schema number is of the first.
  int schema = kJsonSchema;
  if (const auto given = json.find("schema"); given != json.end()) {
    if (!given->is_number_integer()) return notOurs;
    schema = given->get<int>();
  }
  if (schema != kJsonSchema) {
    return "--compare: " + path + " has schema " + std::to_string(schema) + ", and this instrument-scan reads schema " +
           std::to_string(kJsonSchema) + " only; compare with a result this version wrote";
  }
  if (!json.contains("ports") || !json["ports"].is_array()) return notOurs;
  Baseline baseline{.path = path, .ports = {}};
  for (const Json& port : json["ports"]) {
    PortKey key;
    // Any malformed port rejects the whole baseline.
    if (!ReadPort(port, key)) return notOurs + " (a port list of --list is none)";
    baseline.ports.push_back(std::move(key));
  }
  return baseline;
}

std::vector<PortKey> KeysOf(const ScanReport& report) {
  std::vector<PortKey> keys;
  for (const PortReport& port : report.ports) {
    PortKey key;
    key.key = KeyOf(port.usb ? port.usb->serial : std::nullopt, port.byPath, ComName(port), port.device);
    key.label = PortLabel(port);
    key.searched = port.status == PortStatus::kSearched;
    for (const FoundInstrument& instrument : port.instruments) {
      // ShownText turns the texts into what the baseline's JSON holds, so equal identities compare
      // equal.
      key.instruments.push_back(
          {instrument.address, {ShownText(instrument.name), ShownText(instrument.date), ShownText(instrument.maker)}});
    }
    keys.push_back(std::move(key));
  }
  return keys;
}

std::vector<Change> Compare(const Baseline& baseline, const ScanReport& report) {
  const std::vector<PortKey> now = KeysOf(report);
  std::vector<Change> changes;
  std::vector<Loose> removed;
  std::vector<Loose> added;
  // Baseline port i is port portMatch[i] now, or now.size() when none is.
  std::vector<std::size_t> portMatch(baseline.ports.size(), now.size());
  for (std::size_t i = 0; i < baseline.ports.size(); ++i) {
    const PortKey& then = baseline.ports[i];
    // The first current port with an equal key is taken, so a duplicated key matches only its
    // first port.
    const auto same = std::find_if(now.begin(), now.end(), [&then](const PortKey& key) { return key.key == then.key; });
    if (same != now.end()) {
      portMatch[i] = static_cast<std::size_t>(same - now.begin());
    }
    // When the port is missing now or not searched, a not-searched change is reported only if the
    // baseline searched it. Its instruments go into neither list, so they are never reported
    // removed or moved.
    if (same == now.end() || !same->searched) {
      if (then.searched) changes.push_back({.kind = ChangeKind::kNotSearched, .then = Place{then.label, 0}});
      continue;
    }
    // When the baseline did not search this port, its instruments are treated as added in the
    // second loop, because before->searched is false there.
    if (!then.searched) continue;  // what it holds now is added below
    for (const PortKey::Found& was : then.instruments) {
      const auto is = std::find_if(same->instruments.begin(), same->instruments.end(),
                                   [&was](const PortKey::Found& found) { return found.address == was.address; });
      if (is == same->instruments.end()) {
        removed.push_back({i, {then.label, was.address}, was.identity});
      } else if (is->identity != was.identity) {
        // Here the address is the same and the identity differs, so the change is "changed". It
        // never becomes a move candidate.
        changes.push_back({.kind = ChangeKind::kChanged,
                           .then = Place{then.label, was.address},
                           .now = Place{same->label, is->address},
                           .before = was.identity,
                           .after = is->identity});
      }
    }
  }
  for (std::size_t j = 0; j < now.size(); ++j) {
    if (!now[j].searched) continue;
    // This finds the first baseline port mapped to j; a second baseline port with the same key is
    // not consulted here.
    const auto then = std::find(portMatch.begin(), portMatch.end(), j);
    const PortKey* before = then == portMatch.end() ? nullptr : &baseline.ports[then - portMatch.begin()];
    for (const PortKey::Found& is : now[j].instruments) {
      // An address the searched baseline port also held was already handled in the first loop, as
      // unchanged or changed, so only new addresses are added.
      const bool known = before && before->searched &&
                         std::any_of(before->instruments.begin(), before->instruments.end(),
                                     [&is](const PortKey::Found& found) { return found.address == is.address; });
      if (!known) added.push_back({j, {now[j].label, is.address}, is.identity});
    }
  }
  // Moves come after changed and not-searched entries, followed by the unpaired removals and then
  // the unpaired additions.
  for (Change& move : PairMoves(removed, added, portMatch)) changes.push_back(std::move(move));
  for (const Loose& gone : removed) {
    if (!gone.paired) changes.push_back({.kind = ChangeKind::kRemoved, .then = gone.place, .before = gone.identity});
  }
  for (const Loose& come : added) {
    if (!come.paired) changes.push_back({.kind = ChangeKind::kAdded, .now = come.place, .after = come.identity});
  }
  return changes;
}

const char* ChangeKindName(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::kAdded:
      return "added";
    case ChangeKind::kRemoved:
      return "removed";
    case ChangeKind::kMoved:
      return "moved";
    case ChangeKind::kChanged:
      return "changed";
    case ChangeKind::kNotSearched:
      return "not-searched";
  }
  // This is reached only for a value outside the enumerators.
  return "changed";
}

}  // namespace scan
