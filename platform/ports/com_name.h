// The one rule for a COM port's name, wherever one is read (the COM port map's setting,
// instrument-scan's --port): "COM" in any case, then the number in decimal without a leading
// zero. The highest number a name may carry is the caller's (8 for the map on Linux).
#pragma once

#include <optional>
#include <string_view>

namespace serial {

enum class ComNameKind {
  kNotAComName,  // "COM01", "COM", "COM1x", a device path
  kOutOfRange,   // a COM name whose number is 0, above the highest or too large for an int
  kPort,         // COM1 .. COM`highest`
};

struct ComName {
  ComNameKind kind = ComNameKind::kNotAComName;
  int number = 0;  // for kPort
};

ComName ParseComName(std::string_view name, int highest);

// n for COM1 .. COM`highest`; nullopt for anything else.
std::optional<int> ComNumberOf(std::string_view name, int highest);

}  // namespace serial
