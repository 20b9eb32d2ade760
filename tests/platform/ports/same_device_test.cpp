// Names that lead to one device in the COM port map: a link to a node, a second node of the same
// device, the same path twice; and names that only look alike.
#include "platform/ports/linux/same_device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::FieldsAre;
using ::testing::IsEmpty;

// dev/ttyUSB0 and dev/ttyUSB1 (plain files standing for nodes) and serial/by-id/adapter, a link
// to ttyUSB0 as udev makes it.
class SameDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "/same-device-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "serial" / "by-id");
    std::ofstream(root_ / "ttyUSB0");
    std::ofstream(root_ / "ttyUSB1");
    fs::create_symlink("../../ttyUSB0", root_ / "serial" / "by-id" / "adapter");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  fs::path root_;
};

TEST_F(SameDeviceTest, EntriesThatLeadToAnEarlierEntrysDeviceAreNamed) {
  serial::PortMap map;
  map.devices = {{1, Path("ttyUSB0")},
                 {2, Path("ttyUSB1")},
                 {3, Path("serial/by-id/adapter")},
                 {4, Path("ttyUSB0")},
                 {5, Path("ttyUSB1/../ttyUSB1")},
                 {6, Path("ttyUSB9")}};
  const std::vector<serial::SharedDevice> shared = serial::SharedDevices(map);
  EXPECT_THAT(shared, ElementsAre(FieldsAre(3, 1), FieldsAre(4, 1), FieldsAre(5, 2)));
  EXPECT_EQ(serial::DescribeSharedDevice(shared[0], map),
            "COM3 (" + Path("serial/by-id/adapter") + ") leads to the same device as COM1 (" + Path("ttyUSB0") + ")");
}

TEST_F(SameDeviceTest, DistinctDevicesShareNothing) {
  serial::PortMap map;
  map.devices = {{1, Path("ttyUSB0")}, {2, Path("ttyUSB1")}, {3, Path("ttyUSB8")}, {4, Path("ttyUSB9")}};
  EXPECT_THAT(serial::SharedDevices(map), IsEmpty());
}

// A second node of a device (mknod, as a container's --device makes one) has a path of its own:
// the device number tells.
TEST_F(SameDeviceTest, SecondNodeOfADeviceIsTheSameDevice) {
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  if (::mknod(Path("null2").c_str(), S_IFCHR | 0600, null.st_rdev) != 0) GTEST_SKIP() << "mknod needs root";
  EXPECT_TRUE(serial::SameDevice("/dev/null", Path("null2")));
  EXPECT_FALSE(serial::SameDevice("/dev/zero", Path("null2")));
}

}  // namespace
