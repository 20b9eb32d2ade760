// A tty's "device" link leads into the device tree: for a USB serial converter (ttyUSB) to
// its port below the USB interface (.../1-1.4/1-1.4:1.0/ttyUSB0), for a modem (ttyACM) to the
// interface itself (.../1-1.4/1-1.4:1.0). The USB device is the first folder above that holds
// idVendor.
#include "platform/ports/linux/usb_sysfs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <system_error>

namespace serial {

namespace {

namespace fs = std::filesystem;

// "0403", "403" or "0403 " as "0403"; nullopt for what is no id of up to four hex digits.
std::optional<std::string> UsbId(const fs::path& path) {
  std::optional<std::string> id = ReadAttribute(path);
  if (!id || id->size() > 4 || !std::all_of(id->begin(), id->end(), [](char c) { return std::isxdigit(c) != 0; }))
    return std::nullopt;
  std::transform(id->begin(), id->end(), id->begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
  return std::string(4 - id->size(), '0') + *id;
}

std::optional<int> Milliseconds(const fs::path& path) {
  const std::optional<std::string> text = ReadAttribute(path);
  if (!text) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// The name sysfs knows the device by: "ttyUSB0" for /dev/ttyUSB0 and for a link to it.
std::string TerminalName(const std::string& device) {
  std::error_code error;
  const fs::path real = fs::weakly_canonical(device, error);
  return (error ? fs::path(device) : real).filename().string();
}

// The name of the driver bound to the device folder `device` (an interface, a port).
std::optional<std::string> DriverOf(const fs::path& device) {
  std::error_code error;
  const fs::path driver = fs::read_symlink(device / "driver", error);
  if (error || driver.filename().empty()) return std::nullopt;
  return driver.filename().string();
}

// The USB device above `port` and the folder just below it on the way (the interface).
struct UsbAncestry {
  fs::path device;
  fs::path interface;
};

std::optional<UsbAncestry> FindUsbDevice(const fs::path& port, const fs::path& sysfsRoot) {
  std::error_code error;
  const fs::path top = fs::canonical(sysfsRoot, error);
  fs::path below = port;
  for (fs::path folder = port; folder != top && folder.has_relative_path(); folder = folder.parent_path()) {
    if (fs::exists(folder / "idVendor", error)) return UsbAncestry{folder, below};
    below = folder;
  }
  return std::nullopt;
}

// The facts of the USB device `usb.device`, its interface `usb.interface` and the port
// folder `port` (where an FTDI port keeps its latency_timer).
UsbFacts FactsOf(const UsbAncestry& usb, const fs::path& port) {
  UsbFacts facts;
  facts.vid = UsbId(usb.device / "idVendor");
  facts.pid = UsbId(usb.device / "idProduct");
  facts.serial = ReadAttribute(usb.device / "serial");
  facts.manufacturer = ReadAttribute(usb.device / "manufacturer");
  facts.product = ReadAttribute(usb.device / "product");
  facts.driver = DriverOf(usb.interface);
  facts.usbPath = usb.device.filename().string();
  facts.latencyTimerMs = Milliseconds(port / "latency_timer");
  return facts;
}

}  // namespace

std::optional<std::string> ReadAttribute(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  if (line.empty()) return std::nullopt;
  return line;
}

std::optional<UsbFacts> ReadUsbFacts(const std::string& device, const fs::path& sysfsRoot) {
  const std::string name = TerminalName(device);
  if (name.empty()) return std::nullopt;
  std::error_code error;
  const fs::path port = fs::canonical(sysfsRoot / "class" / "tty" / name / "device", error);
  if (error) return std::nullopt;
  const std::optional<UsbAncestry> usb = FindUsbDevice(port, sysfsRoot);
  if (!usb) return std::nullopt;
  return FactsOf(*usb, port);
}

std::optional<std::string> ReadTerminalDriver(const std::string& device, const fs::path& sysfsRoot) {
  const std::string name = TerminalName(device);
  if (name.empty()) return std::nullopt;
  return DriverOf(sysfsRoot / "class" / "tty" / name / "device");
}

std::optional<UsbFacts> ReadInterfaceFacts(const fs::path& interface, const fs::path& sysfsRoot) {
  std::error_code error;
  const fs::path folder = fs::canonical(interface, error);
  if (error) return std::nullopt;
  const std::optional<UsbAncestry> usb = FindUsbDevice(folder, sysfsRoot);
  if (!usb || usb->device == folder) return std::nullopt;
  return FactsOf(*usb, folder);
}

}  // namespace serial
