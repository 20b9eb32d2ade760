// A difference between a scan and an earlier result of this program (--compare): an instrument
// added, removed, moved or changed, or a port that could not be searched now.
#pragma once

#include <optional>
#include <string>

namespace scan {

// What answers at an address: the three texts identification reads, as every output shows them
// (UTF-8).
struct Identity {
  std::string name;
  std::string date;
  std::string maker;
  bool operator==(const Identity&) const = default;
};

// An instrument's place: its port as the outputs name it ("COM1", else the device path) and
// its address.
struct Place {
  std::string port;
  int address = 0;
};

enum class ChangeKind {
  kAdded,        // `after` at `now`, nowhere in the baseline
  kRemoved,      // `before` at `then` is gone, and not found elsewhere
  kMoved,        // the same identity `then` and `now`, at another address or on another port
  kChanged,      // `now` (= `then`) answers with another identity: another instrument, or the
                 // same with another program date (a firmware change)
  kNotSearched,  // the baseline's port `then` was not searched now: what is there is unknown
};

// "added", "removed", "moved", "changed", "not-searched".
const char* ChangeKindName(ChangeKind kind);

struct Change {
  ChangeKind kind = ChangeKind::kAdded;
  std::optional<Place> then = std::nullopt;  // in the baseline (for kNotSearched, the address is 0)
  std::optional<Place> now = std::nullopt;   // in this scan
  std::optional<Identity> before = std::nullopt;
  std::optional<Identity> after = std::nullopt;
};

}  // namespace scan
