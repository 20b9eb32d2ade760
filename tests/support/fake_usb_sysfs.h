// A fake sysfs tree of serial devices as Linux lays it out, for the code that reads the USB
// facts of a port: class/tty/NAME/device links into devices/, where a USB adapter's port sits
// below its interface (1-1.4:1.0) below its USB device (1-1.4), and a modem's tty links to the
// interface itself; bus/usb/devices/ links to every USB device and interface. An adapter can
// have no tty (its driver did not take it) and its interface no driver, and module/ holds the
// loaded kernel modules.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace fake_sysfs {

namespace fs = std::filesystem;

struct UsbAdapter {
  std::string tty;                                // "ttyUSB0", "ttyACM0"; empty: no tty was made
  std::string usbPath;                            // the USB device's name: "1-1.4"
  std::map<std::string, std::string> attributes;  // of the USB device: "idVendor" -> "0403\n", ...
  std::string driver;                             // of the interface: "ftdi_sio"; empty: none bound
  std::optional<std::string> latencyTimer{};      // the port's latency_timer file, when it has one
  std::optional<std::string> modalias{};          // the interface's: "usb:v1A86p7523d0264dcFF..."
};

inline void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// class/tty/`tty`/device as a relative link to `target`, as sysfs makes it.
inline void LinkTty(const fs::path& sysfsRoot, const std::string& tty, const fs::path& target) {
  const fs::path ttyFolder = sysfsRoot / "class" / "tty" / tty;
  fs::create_directories(ttyFolder);
  fs::create_symlink(fs::relative(target, ttyFolder), ttyFolder / "device");
}

// bus/usb/devices/`name` as a relative link to `target`.
inline void LinkOnBus(const fs::path& sysfsRoot, const fs::path& target) {
  const fs::path bus = sysfsRoot / "bus" / "usb" / "devices";
  fs::create_directories(bus);
  fs::create_symlink(fs::relative(target, bus), bus / target.filename());
}

inline void AddUsbAdapter(const fs::path& sysfsRoot, const UsbAdapter& adapter) {
  const fs::path device = sysfsRoot / "devices" / "pci0000:00" / "0000:00:14.0" / "usb1" / "1-1" / adapter.usbPath;
  const fs::path interface = device / (adapter.usbPath + ":1.0");
  fs::create_directories(interface);
  for (const auto& [name, text] : adapter.attributes) WriteFile(device / name, text);
  if (adapter.modalias) WriteFile(interface / "modalias", *adapter.modalias + "\n");
  LinkOnBus(sysfsRoot, device);
  LinkOnBus(sysfsRoot, interface);
  if (!adapter.driver.empty()) {
    const fs::path driver = sysfsRoot / "bus" / "usb" / "drivers" / adapter.driver;
    fs::create_directories(driver);
    fs::create_symlink(fs::relative(driver, interface), interface / "driver");
  }
  if (adapter.tty.empty()) return;
  const bool modem = adapter.tty.rfind("ttyACM", 0) == 0;
  const fs::path port = modem ? interface : interface / adapter.tty;
  fs::create_directories(port);
  if (adapter.latencyTimer) WriteFile(port / "latency_timer", *adapter.latencyTimer);
  LinkTty(sysfsRoot, adapter.tty, port);
}

// A kernel module that is loaded.
inline void AddLoadedModule(const fs::path& sysfsRoot, const std::string& module) {
  fs::create_directories(sysfsRoot / "module" / module);
}

// A UART of the board: no USB device above it.
inline void AddUart(const fs::path& sysfsRoot, const std::string& tty) {
  const fs::path port = sysfsRoot / "devices" / "platform" / "serial8250" / tty;
  fs::create_directories(port);
  LinkTty(sysfsRoot, tty, sysfsRoot / "devices" / "platform" / "serial8250");
}

}  // namespace fake_sysfs
