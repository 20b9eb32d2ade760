// The ports a scan searches, built from --port and the COM port map over a fake /dev tree
// (CI machines have no /dev/serial/by-id).
#include "scan/linux/port_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_usb_sysfs.h"

namespace {

namespace fs = std::filesystem;

// dev/ttyUSB0 and dev/ttyUSB1, each with a by-id link as udev makes them (relative), and the
// setting COM1=ttyUSB0 COM3=ttyUSB1; sysfs knows ttyUSB0 as an FTDI adapter.
class PortListTest : public ::testing::Test {
 protected:
  // mkdtemp makes a fresh folder for each test and writes its name over the XXXXXX in `pattern`,
  // which is why it gets the string's own buffer.
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "/scan-dev-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    devRoot_ = root_ / "dev";
    fs::create_directories(devRoot_ / "serial" / "by-id");
    // The ofstream temporaries create empty files at the node paths and close them at once.
    std::ofstream(devRoot_ / "ttyUSB0");
    std::ofstream(devRoot_ / "ttyUSB1");
    // The targets are relative to serial/by-id, so "../../ttyUSB0" resolves to dev/ttyUSB0, as
    // udev's links do.
    fs::create_symlink("../../ttyUSB0", ById("usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"));
    fs::create_symlink("../../ttyUSB1", ById("usb-Prolific_PL2303-if00-port0"));
    sysfsRoot_ = root_ / "sys";
    // Only ttyUSB0 gets USB facts in sysfs; ttyUSB1's target is expected to have none.
    fake_sysfs::AddUsbAdapter(sysfsRoot_, {.tty = "ttyUSB0",
                                           .usbPath = "1-1.4",
                                           .attributes = {{"idVendor", "0403\n"}, {"product", "FT232R USB UART\n"}},
                                           .driver = "ftdi_sio"});
    // COM2 is left out of the map on purpose, for the case of a COM number with no device.
    map_ = serial::ParsePortSetting("COM1=" + Dev("ttyUSB0") + " COM3=" + Dev("ttyUSB1"));
  }
  // Removes the whole tree, links and fake sysfs included, so no test sees another's files.
  void TearDown() override { fs::remove_all(root_); }

  std::string Dev(const std::string& name) const { return (devRoot_ / name).string(); }
  std::string ById(const std::string& name) const { return (devRoot_ / "serial" / "by-id" / name).string(); }

  fs::path root_;
  fs::path devRoot_;
  fs::path sysfsRoot_;
  serial::PortMap map_;
};

struct Expected {
  std::optional<int> com;
  // When `device` is empty the expected target device is empty too; otherwise it is joined to the
  // fake dev root.
  std::string device;  // below the fake dev root; empty for none
  std::optional<std::string> byId;
  serial::Mapping origin;
};

TEST_F(PortListTest, PortsNamedOrMappedWithTheirComNumbersAndStableNames) {
  const std::string ftdi = "usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";
  const std::string prolific = "usb-Prolific_PL2303-if00-port0";
  // A COMn request keeps the map's origin, kNamedByUser, while a path request gets
  // kNamedOnCommandLine, even when the map also names that device.
  const auto named = serial::Mapping::kNamedOnCommandLine;
  const auto mapped = serial::Mapping::kNamedByUser;
  struct Case {
    const char* name;
    std::vector<std::string> requested;
    std::vector<Expected> expected;
  } cases[] = {
      {.name = "no --port: every mapped port in COM order",
       .requested = {},
       .expected = {{1, "ttyUSB0", ftdi, mapped}, {3, "ttyUSB1", prolific, mapped}}},
      {.name = "COMn in any case, in the order named",
       .requested = {"com3", "COM1"},
       .expected = {{3, "ttyUSB1", prolific, mapped}, {1, "ttyUSB0", ftdi, mapped}}},
      {.name = "a COMn the map does not name has no device",
       .requested = {"COM2"},
       .expected = {{2, "", std::nullopt, mapped}}},
      {.name = "a device path gets the COM number of the same device",
       .requested = {"ttyUSB0"},
       .expected = {{1, "ttyUSB0", ftdi, named}}},
      {.name = "a by-id path is its own stable name",
       .requested = {"serial/by-id/" + prolific},
       .expected = {{3, "serial/by-id/" + prolific, prolific, named}}},
      {.name = "a path the map does not name, with no by-id link",
       .requested = {"ttyUSB7"},
       .expected = {{std::nullopt, "ttyUSB7", std::nullopt, named}}},
      {.name = "one device named twice is searched once",
       .requested = {"COM1", "serial/by-id/" + ftdi, "ttyUSB0", "COM1"},
       .expected = {{1, "ttyUSB0", ftdi, mapped}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> requested;
    for (const std::string& name : c.requested)
      requested.push_back(name.starts_with("COM") || name.starts_with("com") ? name : Dev(name));
    const std::vector<scan::PortTarget> targets = scan::BuildPortList(requested, map_, devRoot_, sysfsRoot_);
    ASSERT_EQ(targets.size(), c.expected.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const Expected& e = c.expected[i];
      EXPECT_EQ(targets[i].com, e.com);
      // Compares full paths under the fake root, since BuildPortList reports absolute device
      // paths.
      EXPECT_EQ(targets[i].device, e.device.empty() ? "" : Dev(e.device));
      EXPECT_EQ(targets[i].byId, e.byId ? std::optional<std::string>(ById(*e.byId)) : std::nullopt);
      EXPECT_EQ(targets[i].origin, e.origin);
    }
  }
}

// The by-path link tells adapters apart that share a by-id name or have none; a device with no
// such link has none.
TEST_F(PortListTest, ByPathNamesThePlugTheAdapterIsIn) {
  fs::create_directories(devRoot_ / "serial" / "by-path");
  // A by-path link leads to ttyUSB0 only, so ttyUSB1 must come out without one.
  const fs::path link = devRoot_ / "serial" / "by-path" / "pci-0000:00:14.0-usb-0:1.4:1.0-port0";
  fs::create_symlink("../../ttyUSB0", link);
  const std::vector<scan::PortTarget> targets = scan::BuildPortList({}, map_, devRoot_, sysfsRoot_);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].byPath, link.string());
  EXPECT_EQ(targets[1].byPath, std::nullopt);
}

// A map that names one device twice, by its node and by its by-id link, searches it once, as
// the lower COM number.
TEST_F(PortListTest, DeviceTheMapNamesTwiceIsOnePort) {
  // COM1 and COM4 name the same node and COM2 names its by-id link, so all three are one device,
  // kept as COM1; COM3 stays separate.
  const serial::PortMap map = serial::ParsePortSetting("COM1=" + Dev("ttyUSB0") +
                                                       " COM2=" + ById("usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0") +
                                                       " COM3=" + Dev("ttyUSB1") + " COM4=" + Dev("ttyUSB0"));
  const std::vector<scan::PortTarget> targets = scan::BuildPortList({}, map, devRoot_, sysfsRoot_);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].com, 1);
  EXPECT_EQ(targets[0].device, Dev("ttyUSB0"));
  EXPECT_EQ(targets[1].com, 3);
}

TEST_F(PortListTest, DiscoveredPortsKeepTheirOrigin) {
  // Only the copy is marked discovered, so the fixture's map keeps its kNamedByUser origin for the
  // other tests.
  serial::PortMap discovered = map_;
  discovered.discovered = true;
  const std::vector<scan::PortTarget> targets = scan::BuildPortList({}, discovered, devRoot_, sysfsRoot_);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].origin, serial::Mapping::kDiscovered);
}

TEST_F(PortListTest, NoByIdFolderMeansNoStableName) {
  // Removes by-id and by-path together; the ports are still listed, only without stable names.
  fs::remove_all(devRoot_ / "serial");
  const std::vector<scan::PortTarget> targets = scan::BuildPortList({}, map_, devRoot_, sysfsRoot_);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].byId, std::nullopt);
}

TEST_F(PortListTest, EachDeviceGetsTheFactsOfItsUsbAdapter) {
  // The targets keep the requested order: COM3 maps to ttyUSB1, which sysfs does not know, and the
  // by-id link resolves to ttyUSB0, the FTDI adapter.
  const std::vector<scan::PortTarget> targets =
      scan::BuildPortList({"COM3", ById("usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0")}, map_, devRoot_, sysfsRoot_);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].usb.has_value(), false) << "sysfs does not know ttyUSB1";
  ASSERT_TRUE(targets[1].usb.has_value()) << "the by-id link leads to ttyUSB0";
  EXPECT_EQ(targets[1].usb->product, "FT232R USB UART");
  EXPECT_EQ(targets[1].usb->driver, "ftdi_sio");
}

}  // namespace
