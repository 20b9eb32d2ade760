/*
 * Finds the udev link under devRoot/serial/<folder> that leads to the same device as a given path,
 * comparing by filesystem identity, not by name. An error while reading the folder or comparing
 * two paths counts as no match, so a missing folder or device gives nullopt.
 */
#include "scan/linux/serial_links.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace scan {

namespace {

namespace fs = std::filesystem;

// fs::equivalent reports an error when either path does not exist, so a dangling link or an absent
// device never matches.
bool SameDevice(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

std::vector<fs::path> EntriesInNameOrder(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code error;
  // Iteration stops at the first error; the entries read before it are still searched.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(it->path());
  }
  // Sorting makes the choice fixed when several links lead to one device: the first in name order
  // wins.
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace

std::optional<std::string> SerialLinkOf(const std::string& device, const fs::path& devRoot,
                                        const std::string& folderName) {
  const fs::path folder = devRoot / "serial" / folderName;
  const fs::path given(device);
  // Comparing `given` with itself only checks that it resolves; an entry of the folder is returned
  // as given, even when another entry sorts before it.
  if (given.parent_path() == folder && SameDevice(given, given)) return device;
  for (const fs::path& entry : EntriesInNameOrder(folder)) {
    if (SameDevice(entry, given)) return entry.string();
  }
  return std::nullopt;
}

}  // namespace scan
