// What identifies a USB serial adapter: which adapter is which when several are plugged in.
// Plain data and plain C++, the same on every system; only Linux reads them (usb_sysfs.h).
#pragma once

#include <optional>
#include <string>

namespace serial {

// Each field is absent when the system does not give it.
struct UsbFacts {
  std::optional<std::string> vid{};           // the vendor id, four lowercase hex digits: "0403"
  std::optional<std::string> pid{};           // the product id, four lowercase hex digits: "6001"
  std::optional<std::string> serial{};        // the serial number the adapter reports
  std::optional<std::string> manufacturer{};  // "FTDI"
  std::optional<std::string> product{};       // "FT232R USB UART"
  std::optional<std::string> driver{};        // the driver of its USB interface: "ftdi_sio", "cdc_acm"
  std::optional<std::string> usbPath{};       // bus and port chain: "1-1.4"
  std::optional<int> latencyTimerMs{};        // FTDI: how long the adapter holds received bytes back
};

// How messages and the table name an adapter: its product and serial number,
// "FT232R USB UART, serial A50285BI"; the ids stand in for a product it does not name
// ("USB 1a86:7523"). Unescaped.
std::string AdapterName(const UsbFacts& usb);

}  // namespace serial
