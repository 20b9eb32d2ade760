/*
 * Builds a map from each present Ports-class device's port name to its friendly name. PortDevices
 * holds the SetupAPI device set for the whole of FriendlyPortNames. For each device it enumerates,
 * PortName reads the "PortName" value of the device's registry key and FriendlyName reads its
 * SPDRP_FRIENDLYNAME property. A device enters the map only when both are found.
 */
#include "scan/win32/friendly_names.h"

#include <windows.h>
// setupapi.h needs <windows.h> first.
#include <setupapi.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "scan/win32/wide_text.h"

namespace scan {

namespace {

// GUID_DEVCLASS_PORTS: the class of serial and parallel ports.
constexpr GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// The present devices of the Ports class, released when it goes.
class PortDevices {
 public:
  // When the call fails the set is INVALID_HANDLE_VALUE, which the destructor skips and
  // FriendlyPortNames checks before enumerating.
  PortDevices() : set_(SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT)) {}
  ~PortDevices() {
    if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
  }
  PortDevices(const PortDevices&) = delete;
  PortDevices& operator=(const PortDevices&) = delete;
  HDEVINFO Get() const { return set_; }

 private:
  HDEVINFO set_;
};

std::optional<std::string> FriendlyName(HDEVINFO set, SP_DEVINFO_DATA& device) {
  DWORD bytes = 0;
  // This first call has no buffer and only asks for the size in bytes; a size of zero means there
  // is no friendly name to read.
  SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_FRIENDLYNAME, nullptr, nullptr, 0, &bytes);
  if (bytes == 0) return std::nullopt;
  // One wide character more than the reported size stays L'\0', so the text is terminated even
  // when the stored value is not.
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  if (!SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_FRIENDLYNAME, nullptr,
                                         reinterpret_cast<BYTE*>(text.data()), bytes, nullptr)) {
    return std::nullopt;
  }
  // The buffer always ends in a terminator, so find never returns npos here.
  text.resize(text.find(L'\0'));
  if (text.empty()) return std::nullopt;
  return Utf8FromWide(text);
}

// The "PortName" value of the device's key ("COM3"), in capitals.
std::optional<std::string> PortName(HDEVINFO set, SP_DEVINFO_DATA& device) {
  const HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
  if (key == INVALID_HANDLE_VALUE) return std::nullopt;
  wchar_t name[256] = {};
  // The size given is one character short of the zeroed buffer, so a value stored without a
  // terminator still ends in L'\0'.
  DWORD bytes = sizeof name - sizeof name[0];
  DWORD type = 0;
  const LONG result = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &bytes);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ || name[0] == L'\0') return std::nullopt;
  std::string utf8 = Utf8FromWide(name);
  std::transform(utf8.begin(), utf8.end(), utf8.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return utf8;
}

}  // namespace

std::map<std::string, std::string> FriendlyPortNames() {
  std::map<std::string, std::string> names;
  const PortDevices devices;
  if (devices.Get() == INVALID_HANDLE_VALUE) return names;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  // The loop ends when SetupDiEnumDeviceInfo fails, past the last device; emplace keeps the first
  // device for a port name that repeats.
  for (DWORD index = 0; SetupDiEnumDeviceInfo(devices.Get(), index, &device); ++index) {
    const std::optional<std::string> port = PortName(devices.Get(), device);
    const std::optional<std::string> friendly = FriendlyName(devices.Get(), device);
    if (port && friendly) names.emplace(*port, *friendly);
  }
  return names;
}

}  // namespace scan
