// The USB facts of a port read from a fake sysfs tree in a temporary directory.
#include "platform/ports/linux/usb_sysfs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_usb_sysfs.h"

namespace {

namespace fs = std::filesystem;

// A temporary root holds sys, passed to ReadUsbFacts, and dev/serial/by-id for the link test.
// TearDown removes the whole root.
class UsbSysfsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "/usb-sysfs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    sysfs_ = root_ / "sys";
    devRoot_ = root_ / "dev";
    fs::create_directories(devRoot_ / "serial" / "by-id");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  fs::path sysfs_;
  fs::path devRoot_;
};

// The presence check is an ASSERT, so a mismatch returns from this helper before dereferencing an
// empty optional. Each field is then compared on its own, so a failure names the field.
void ExpectSameFacts(const std::optional<serial::UsbFacts>& actual, const std::optional<serial::UsbFacts>& expected) {
  ASSERT_EQ(actual.has_value(), expected.has_value());
  if (!expected) return;
  EXPECT_EQ(actual->vid, expected->vid);
  EXPECT_EQ(actual->pid, expected->pid);
  EXPECT_EQ(actual->serial, expected->serial);
  EXPECT_EQ(actual->manufacturer, expected->manufacturer);
  EXPECT_EQ(actual->product, expected->product);
  EXPECT_EQ(actual->driver, expected->driver);
  EXPECT_EQ(actual->usbPath, expected->usbPath);
  EXPECT_EQ(actual->latencyTimerMs, expected->latencyTimerMs);
}

TEST_F(UsbSysfsTest, FactsOfEachKindOfPort) {
  // Attribute values end in "\n" as sysfs files do; the expected facts below have it stripped.
  fake_sysfs::AddUsbAdapter(sysfs_, {.tty = "ttyUSB0",
                                     .usbPath = "1-1.4",
                                     .attributes = {{"idVendor", "0403\n"},
                                                    {"idProduct", "6001\n"},
                                                    {"serial", "A50285BI\n"},
                                                    {"manufacturer", "FTDI\n"},
                                                    {"product", "FT232R USB UART\n"}},
                                     .driver = "ftdi_sio",
                                     .latencyTimer = "16\n"});
  // Only ids and a driver, with no latency timer. The uppercase "1A86" is expected back as "1a86".
  fake_sysfs::AddUsbAdapter(sysfs_, {.tty = "ttyUSB1",
                                     .usbPath = "3-2",
                                     .attributes = {{"idVendor", "1A86\n"}, {"idProduct", "7523\n"}},
                                     .driver = "ch341"});
  // "43" is expected as "0043", so ids are padded to four hex digits. The product file holds only
  // a newline, which yields no product at all.
  fake_sysfs::AddUsbAdapter(sysfs_, {.tty = "ttyACM0",
                                     .usbPath = "1-1.2.3",
                                     .attributes = {{"idVendor", "2341\n"},
                                                    {"idProduct", "43\n"},
                                                    {"serial", "95530343\n"},
                                                    {"manufacturer", "Arduino (www.arduino.cc)\n"},
                                                    {"product", "\n"}},
                                     .driver = "cdc_acm"});
  // A board UART in the fake tree, for which ReadUsbFacts must give nothing.
  fake_sysfs::AddUart(sysfs_, "ttyS0");
  // The relative target resolves from dev/serial/by-id to dev/ttyUSB0, which the next line
  // creates; the link case must give exactly the facts of ttyUSB0.
  fs::create_symlink("../../ttyUSB0", devRoot_ / "serial" / "by-id" / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
  std::ofstream(devRoot_ / "ttyUSB0");

  // latencyTimerMs 16 is parsed from the "16\n" latency timer file given to the first adapter.
  const serial::UsbFacts ftdi{.vid = "0403",
                              .pid = "6001",
                              .serial = "A50285BI",
                              .manufacturer = "FTDI",
                              .product = "FT232R USB UART",
                              .driver = "ftdi_sio",
                              .usbPath = "1-1.4",
                              .latencyTimerMs = 16};
  struct Case {
    const char* name;
    std::string device;
    std::optional<serial::UsbFacts> expected;
  } cases[] = {
      {"an FTDI converter with its latency timer", (devRoot_ / "ttyUSB0").string(), ftdi},
      {"a by-id link is followed to its device",
       (devRoot_ / "serial" / "by-id" / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").string(), ftdi},
      {"a CH340 without serial, manufacturer or product; ids in lowercase", "/dev/ttyUSB1",
       serial::UsbFacts{.vid = "1a86", .pid = "7523", .driver = "ch341", .usbPath = "3-2"}},
      {"a CDC-ACM modem, whose tty is its interface; an empty product is none", "/dev/ttyACM0",
       serial::UsbFacts{.vid = "2341",
                        .pid = "0043",
                        .serial = "95530343",
                        .manufacturer = "Arduino (www.arduino.cc)",
                        .driver = "cdc_acm",
                        .usbPath = "1-1.2.3"}},
      {"a UART of the board is no USB device", "/dev/ttyS0", std::nullopt},
      {"a device sysfs does not know", "/dev/pts/3", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameFacts(serial::ReadUsbFacts(c.device, sysfs_), c.expected);
  }
}

// A product yields "product, serial S". Without a product the name is "USB vid:pid", and ", serial
// S" is added when there is a serial.
TEST(UsbAdapterName, ProductAndSerialOrTheIds) {
  struct Case {
    const char* name;
    serial::UsbFacts usb;
    std::string expected;
  } cases[] = {
      {"product and serial",
       {.vid = "0403", .pid = "6001", .serial = "A5", .product = "FT232R USB UART"},
       "FT232R USB UART, serial A5"},
      {"no product: the ids", {.vid = "1a86", .pid = "7523"}, "USB 1a86:7523"},
      {"no product, with a serial", {.vid = "2341", .pid = "0043", .serial = "9553"}, "USB 2341:0043, serial 9553"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(serial::AdapterName(c.usb), c.expected);
  }
}

}  // namespace
