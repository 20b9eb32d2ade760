/*
 * Reads the port names from the SERIALCOMM registry key and returns them sorted, without repeats
 * or empty names. OpenKey holds the key for the call and closes it. StringValues collects the text
 * of every REG_SZ value. OrderOf gives the sort key that puts COM names in the order of their
 * numbers, ahead of all other names.
 */
#include "scan/win32/listed_ports.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

#include "platform/ports/com_name.h"
#include "scan/win32/wide_text.h"

namespace scan {

namespace {

// A key opened for reading, closed when it goes.
class OpenKey {
 public:
  OpenKey(HKEY parent, const wchar_t* path) {
    if (RegOpenKeyExW(parent, path, 0, KEY_QUERY_VALUE, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The string data of every REG_SZ value of `key`.
std::vector<std::string> StringValues(HKEY key) {
  // The longest value name (in characters, without its terminator) and the longest data (in bytes)
  // size both buffers once, for every value.
  DWORD longestName = 0;
  DWORD longestData = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName, &longestData,
                       nullptr, nullptr) != ERROR_SUCCESS) {
    return {};
  }
  std::vector<std::string> values;
  std::wstring name(longestName + 1, L'\0');
  std::wstring data(longestData / sizeof(wchar_t) + 1, L'\0');
  for (DWORD index = 0;; ++index) {
    // Both sizes are reset on each pass, because RegEnumValueW overwrites them with the lengths it
    // returned.
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    DWORD type = 0;
    const LONG result = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data.data()), &dataBytes);
    // Any other result, including ERROR_NO_MORE_ITEMS after the last value, ends the list.
    if (result != ERROR_SUCCESS) break;
    if (type != REG_SZ) continue;
    // Data may be stored with or without its terminator; either way the text stops at the first
    // L'\0'.
    const std::wstring_view text(data.data(), dataBytes / sizeof(wchar_t));
    values.push_back(Utf8FromWide(text.substr(0, text.find(L'\0'))));
  }
  return values;
}

// COM names first by number, then the rest by name.
auto OrderOf(const std::string& name) {
  const std::optional<int> com = serial::ComNumberOf(name, std::numeric_limits<int>::max());
  // "COM3" gives (false, 3, "COM3") and "X1" gives (true, 0, "X1"), so false sorts first and COM
  // names lead; "COM2" comes before "COM10" because 2 < 10.
  return std::tuple(!com.has_value(), com.value_or(0), name);
}

}  // namespace

std::vector<std::string> ListedPortNames() {
  const OpenKey key(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM");
  if (!key.Get()) return {};
  std::vector<std::string> names = StringValues(key.Get());
  std::erase(names, std::string());
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return OrderOf(a) < OrderOf(b); });
  // unique removes only adjacent repeats, and the sort has already put equal names side by side.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace scan
