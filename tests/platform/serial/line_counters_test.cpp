// A line's error counters: which drivers keep which, the difference of two readings, what a
// pseudo-terminal gives (nothing, without an error), the driver as sysfs names it, and the seam
// that gives a test's counters in place of the driver's.
#include "platform/ports/line_counters.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/ports/linux/usb_sysfs.h"
#include "platform/serial/fake/given_line_counters.h"
#include "platform/serial/line_counter_source.h"
#include "tests/support/fake_usb_sysfs.h"

namespace {

namespace fs = std::filesystem;

using serial::KeptCounters;
using serial::LineCounters;

constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

const LineCounters kNone{};

TEST(LineCounterTable, FieldsEachDriverKeeps) {
  const KeptCounters all{true, true, true, true, true, true, true};
  const KeptCounters errorsAndBytes{
      .framing = true, .parity = true, .overrun = true, .breaks = true, .received = true, .sent = true};
  const KeptCounters errorsOnly{.framing = true, .parity = true, .overrun = true, .breaks = true};
  const struct {
    const char* driver;
    KeptCounters kept;
  } cases[] = {
      {"serial8250", all},
      {"serial", all},
      {"ftdi_sio", errorsAndBytes},
      {"cdc_acm", errorsOnly},
      // Counting only the modem lines, or errors only now and then: nothing of them is used.
      {"pl2303", {}},
      {"ch341", {}},
      {"ch341-uart", {}},
      {"cp210x", {}},
      // Names are taken as sysfs writes them, whole.
      {"FTDI_SIO", {}},
      {"ftdi", {}},
      {"serial8250x", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(serial::CountersKeptBy(c.driver), c.kept) << c.driver;
}

// Every field of the record distinct, so a field taken from the wrong place shows.
serial_icounter_struct DistinctRecord() {
  serial_icounter_struct record{};
  record.cts = 101;
  record.dsr = 102;
  record.rng = 103;
  record.dcd = 104;
  record.rx = 1000;
  record.tx = 2000;
  record.frame = 11;
  record.overrun = 12;
  record.parity = 13;
  record.brk = 14;
  record.buf_overrun = 15;
  return record;
}

TEST(LineCounterTable, RecordFieldsOnlyWhereTheDriverKeepsThem) {
  const struct {
    const char* driver;
    LineCounters expected;
  } cases[] = {
      {"serial8250", {11, 13, 12, 14, 15, 1000, 2000}},
      {"serial", {11, 13, 12, 14, 15, 1000, 2000}},
      {"ftdi_sio", {11, 13, 12, 14, std::nullopt, 1000, 2000}},
      {"cdc_acm", {11, 13, 12, 14, std::nullopt, std::nullopt, std::nullopt}},
      {"pl2303", kNone},
      {"unheard_of", kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(serial::CountersFromRecord(DistinctRecord(), c.driver), c.expected) << c.driver;
}

TEST(LineCounterTable, CountsPastTheIntRangeStayUnsigned) {
  serial_icounter_struct record{};
  record.rx = -1;  // the kernel's 2^32 - 1
  record.frame = std::numeric_limits<int>::min();
  const LineCounters counters = serial::CountersFromRecord(record, "serial8250");
  EXPECT_EQ(counters.received, kMax);
  EXPECT_EQ(counters.framing, std::uint32_t{1} << 31);
}

TEST(LineCountsBetween, AfterMinusBeforeUnknownWhereEitherIs) {
  const struct {
    const char* what;
    LineCounters before;
    LineCounters after;
    LineCounters expected;
  } cases[] = {
      {"nothing counted", {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
      {"each field on its own", {1, 2, 3, 4, 5, 100, 200}, {11, 22, 33, 44, 55, 160, 208}, {10, 20, 30, 40, 50, 60, 8}},
      {"wrapped past 2^32",
       {kMax - 9, kMax, kMax, 0, 0, kMax - 99, 0},
       {5, 0, kMax, 0, 0, 900, 0},
       {15, 1, 0, 0, 0, 1000, 0}},
      {"unknown before", {std::nullopt, 2, 3, 4, 5, 6, 7}, {9, 9, 9, 9, 9, 9, 9}, {std::nullopt, 7, 6, 5, 4, 3, 2}},
      {"unknown after",
       {1, 1, 1, 1, 1, 1, 1},
       {2, 2, 2, 2, 2, std::nullopt, std::nullopt},
       {1, 1, 1, 1, 1, std::nullopt, std::nullopt}},
      {"unknown in both", kNone, kNone, kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(serial::CountsBetween(c.before, c.after), c.expected) << c.what;
}

// A pseudo-terminal, both its ends open.
class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[128] = {};
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    name_ = name;
  }
  void TearDown() override {
    ::close(master_);
    ::close(slave_);
  }

  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

TEST_F(PseudoTerminal, HasNoCountersWhateverTheDriverNamed) {
  // serial8250 keeps every counter, so the call is made and refused (ENOTTY); pl2303 keeps none
  // and no call is made. Either way nothing is known, and nothing is an error.
  for (const char* driver : {"serial8250", "ftdi_sio", "pl2303", ""}) {
    EXPECT_EQ(serial::ReadLineCounters(slave_, driver), kNone) << driver;
    EXPECT_EQ(serial::ReadLineCounters(master_, driver), kNone) << driver;
  }
  EXPECT_EQ(serial::ReadLineCounters(-1, "serial8250"), kNone);
}

TEST_F(PseudoTerminal, SystemSourceGivesNothingForIt) {
  std::string pattern = ::testing::TempDir() + "/line-counters-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path sysfs = fs::path(pattern) / "sys";
  // Even where sysfs names a driver that keeps counters, the terminal answers for itself.
  const std::string tty = fs::path(name_).filename().string();
  fs::create_directories(sysfs / "devices" / "platform" / "serial8250");
  fake_sysfs::LinkTty(sysfs, tty, sysfs / "devices" / "platform" / "serial8250");
  fs::create_directories(sysfs / "bus" / "platform" / "drivers" / "serial8250");
  fs::create_symlink(fs::relative(sysfs / "bus" / "platform" / "drivers" / "serial8250",
                                  sysfs / "devices" / "platform" / "serial8250"),
                     sysfs / "devices" / "platform" / "serial8250" / "driver");
  ASSERT_EQ(serial::ReadTerminalDriver(name_, sysfs), "serial8250");

  serial::SystemLineCounters withDriver(sysfs);
  EXPECT_EQ(withDriver.Read(slave_, name_), kNone);
  serial::SystemLineCounters machine;
  EXPECT_EQ(machine.Read(slave_, name_), kNone);
  fs::remove_all(pattern);
}

class TerminalDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "/tty-driver-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    sysfs_ = root_ / "sys";
    fs::create_directories(root_ / "dev");
  }
  void TearDown() override { fs::remove_all(root_); }

  // `folder`/driver as a link to bus/`bus`/drivers/`driver`, as sysfs makes it.
  void BindDriver(const fs::path& folder, const std::string& bus, const std::string& driver) {
    const fs::path target = sysfs_ / "bus" / bus / "drivers" / driver;
    fs::create_directories(target);
    fs::create_symlink(fs::relative(target, folder), folder / "driver");
  }

  fs::path root_;
  fs::path sysfs_;
};

TEST_F(TerminalDriverTest, DriverOfEachKindOfTerminal) {
  const fs::path usb = sysfs_ / "devices" / "pci0000:00" / "0000:00:14.0" / "usb1" / "1-1";
  // A UART of the board, one found on PNP, an FTDI converter's port (its interface's driver is
  // usb's, the port's usb-serial's), a modem (the tty's device is the interface), a UART whose
  // driver is gone, a converter on ch341, whose port driver has a name of its own.
  fake_sysfs::AddUart(sysfs_, "ttyS0");
  BindDriver(sysfs_ / "devices" / "platform" / "serial8250", "platform", "serial8250");
  const fs::path pnp = sysfs_ / "devices" / "pnp0" / "00:05";
  fs::create_directories(pnp);
  fake_sysfs::LinkTty(sysfs_, "ttyS1", pnp);
  BindDriver(pnp, "pnp", "serial");
  fake_sysfs::AddUsbAdapter(
      sysfs_, {.tty = "ttyUSB0", .usbPath = "1-1.4", .attributes = {{"idVendor", "0403\n"}}, .driver = "ftdi_sio"});
  BindDriver(usb / "1-1.4" / "1-1.4:1.0" / "ttyUSB0", "usb-serial", "ftdi_sio");
  fake_sysfs::AddUsbAdapter(
      sysfs_, {.tty = "ttyACM0", .usbPath = "1-1.5", .attributes = {{"idVendor", "2341\n"}}, .driver = "cdc_acm"});
  fs::create_directories(sysfs_ / "devices" / "platform" / "serial8250.1");
  fake_sysfs::LinkTty(sysfs_, "ttyS2", sysfs_ / "devices" / "platform" / "serial8250.1");
  fake_sysfs::AddUsbAdapter(
      sysfs_, {.tty = "ttyUSB1", .usbPath = "1-1.6", .attributes = {{"idVendor", "1a86\n"}}, .driver = "ch341"});
  BindDriver(usb / "1-1.6" / "1-1.6:1.0" / "ttyUSB1", "usb-serial", "ch341-uart");
  // A terminal with no device at all (a virtual console).
  fs::create_directories(sysfs_ / "class" / "tty" / "tty1");
  // A by-id name leads to its device.
  std::ofstream(root_ / "dev" / "ttyUSB0").put('\n');
  fs::create_symlink(root_ / "dev" / "ttyUSB0", root_ / "dev" / "usb-FTDI_FT232R_A50285BI-if00-port0");

  const struct {
    std::string device;
    std::optional<std::string> driver;
  } cases[] = {
      {"/dev/ttyS0", "serial8250"},   {"/dev/ttyS1", "serial"},
      {"/dev/ttyUSB0", "ftdi_sio"},   {(root_ / "dev" / "usb-FTDI_FT232R_A50285BI-if00-port0").string(), "ftdi_sio"},
      {"/dev/ttyACM0", "cdc_acm"},    {"/dev/ttyS2", std::nullopt},
      {"/dev/ttyUSB1", "ch341-uart"}, {"/dev/tty1", std::nullopt},
      {"/dev/ttyUSB9", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(serial::ReadTerminalDriver(c.device, sysfs_), c.driver) << c.device;
}

TEST(GivenLineCounters, ReadingsInOrderTheLastOneStays) {
  serial::GivenLineCounters given;
  const LineCounters before{0, 0, 0, 0, std::nullopt, 10, 20};
  const LineCounters after{4, 0, 1, 0, std::nullopt, 30, 28};
  given.Give("/dev/ttyUSB0", {before, after});
  given.Give("/dev/pts/7", {after});

  EXPECT_EQ(given.Read(5, "/dev/ttyUSB0"), before);
  EXPECT_EQ(given.Read(5, "/dev/pts/7"), after);
  EXPECT_EQ(given.Read(5, "/dev/ttyUSB0"), after);
  EXPECT_EQ(given.Read(5, "/dev/ttyUSB0"), after);
  // Names are not resolved: another spelling is another device, given nothing.
  EXPECT_EQ(given.Read(5, "/dev/../dev/ttyUSB0"), kNone);
  EXPECT_EQ(given.Read(5, "/dev/ttyUSB1"), kNone);

  // Given again, the device starts over; given no readings, it has none.
  given.Give("/dev/ttyUSB0", {after, before});
  EXPECT_EQ(given.Read(5, "/dev/ttyUSB0"), after);
  given.Give("/dev/pts/7", {});
  EXPECT_EQ(given.Read(5, "/dev/pts/7"), kNone);
}

TEST(GivenLineCounters, ServesTheScanThroughTheSeam) {
  serial::GivenLineCounters given;
  given.Give("/dev/pts/3", {LineCounters{0, 0, 0, 0, 0, 0, 0}, LineCounters{3, 1, 0, 0, 0, 9, 8}});
  serial::LineCounterSource& source = given;
  const LineCounters before = source.Read(4, "/dev/pts/3");
  const LineCounters after = source.Read(4, "/dev/pts/3");
  EXPECT_EQ(serial::CountsBetween(before, after), (LineCounters{3, 1, 0, 0, 0, 9, 8}));
}

}  // namespace
