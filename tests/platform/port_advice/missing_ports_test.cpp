// Why a USB serial adapter that is plugged in has no port, told from a fake machine in a
// temporary directory: sysfs, /dev, /proc, the kernel's module tables and the installed files.
#include "platform/port_advice/missing_ports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/port_advice/open_diagnostics.h"
#include "platform/port_advice/running_programs.h"
#include "tests/support/fake_usb_sysfs.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A user who is neither the nodes' owner nor in their group.
const serial::Credentials kOtherUser{.uid = 65534, .groups = {65534}};

// Has no tty and no bound driver, and its modalias matches the ch341 alias in the fake
// modules.alias. SetUp loads ch341, so the expected cause is a loaded driver that is not bound
// (kCh340Unbound), not a missing module.
const fake_sysfs::UsbAdapter kCh340{
    .tty = "",
    .usbPath = "1-1.4",
    .attributes = {{"idVendor", "1a86\n"}, {"idProduct", "7523\n"}, {"product", "USB Serial\n"}},
    .driver = "",
    .modalias = "usb:v1A86p7523d0264dcFFdsc00dp00icFFisc01ip02in00"};

// No tty and no driver, and its modalias matches the cp210x alias. SetUp never loads cp210x, so
// its line is kCp2102NotLoaded. Its serial attribute is what puts "serial 0001" after the product
// in that line.
const fake_sysfs::UsbAdapter kCp2102{.tty = "",
                                     .usbPath = "3-2",
                                     .attributes = {{"idVendor", "10c4\n"},
                                                    {"idProduct", "ea60\n"},
                                                    {"serial", "0001\n"},
                                                    {"product", "CP2102 USB to UART Bridge Controller\n"}},
                                     .driver = "",
                                     .modalias = "usb:v10C4pEA60d0100dc00dsc00dp00icFFisc00ip00in00"};

// The one adapter with a tty and a bound driver. Its modalias carries d0600, which matches the
// second ftdi_sio alias (d06[0-9]*) and not the first (d[0-5]*). Tests pair it with a map entry
// for its node, so it counts as having a port.
const fake_sysfs::UsbAdapter kFtdi{
    .tty = "ttyUSB0",
    .usbPath = "1-1.2",
    .attributes = {{"idVendor", "0403\n"}, {"idProduct", "6001\n"}, {"product", "FT232R USB UART\n"}},
    .driver = "ftdi_sio",
    .modalias = "usb:v0403p6001d0600dc00dsc00dp00icFFisc00ip00in00"};

// The lines of the two adapters the tests are about, as a user reads them.
const std::string kCh340Unbound =
    "USB adapter 1a86:7523 [USB Serial] at USB 1-1.4 has no port: no driver is bound to it, "
    "though the kernel's ch341 driver is loaded and would take it; ";
// The shared middle of every line that blames the program. Each case's says puts the program's
// state before it and the remedy after it: masking the service, or disabling the udev rule when
// that rule file is installed.
const std::string kBrlttyFix =
    " and takes adapters like this one away from their serial driver: remove it with \"sudo apt remove brltty\", "
    "or keep it and ";
// Expected both when kCp2102 is the only adapter and when it is the short adapter next to a mapped
// one, so both tests share this one string.
const std::string kCp2102NotLoaded =
    "USB adapter 10c4:ea60 [CP2102 USB to UART Bridge Controller, serial 0001] at USB 3-2 has no "
    "port: its driver, the kernel module cp210x, is not loaded; load it with \"sudo modprobe cp210x\"";

// Each test gets its own fake machine under a fresh temporary directory. ExplainMissingPorts is
// run against those roots as kOtherUser, so owner-only nodes are refused.
class MissingPortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "/missing-ports-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Every root the code reads lies under root_, so TearDown's single remove_all clears them all.
    roots_ = {.sysfsRoot = root_ / "sys",
              .devRoot = root_ / "dev",
              .procRoot = root_ / "proc",
              .modulesDir = root_ / "modules",
              .systemRoot = root_ / "system"};
    // systemRoot is left out: AddSystemFile creates only the folders a case needs, and the brltty
    // test removes it between cases so that "not installed" means no folder at all.
    for (const fs::path& folder : {roots_.sysfsRoot, roots_.devRoot, roots_.procRoot, roots_.modulesDir})
      fs::create_directories(folder);
    // The known modules and their dependencies. cp210x is listed here but not loaded below, which
    // is what separates "not loaded" from "no driver would take it".
    fake_sysfs::WriteFile(roots_.modulesDir / "modules.dep",
                          "kernel/drivers/usb/serial/usbserial.ko.xz:\n"
                          "kernel/drivers/usb/serial/ch341.ko.xz: kernel/drivers/usb/serial/usbserial.ko.xz\n"
                          "kernel/drivers/usb/serial/cp210x.ko.xz: kernel/drivers/usb/serial/usbserial.ko.xz\n"
                          "kernel/drivers/usb/serial/ftdi_sio.ko.xz: kernel/drivers/usb/serial/usbserial.ko.xz\n"
                          "kernel/drivers/usb/class/cdc-acm.ko.xz:\n"
                          "kernel/drivers/hid/usbhid/usbhid.ko.xz: kernel/drivers/hid/hid.ko.xz\n");
    // The cdc_acm, usbhid and pci lines match none of the serial adapters. The keyboard variant's
    // interface class ic03 matches only the usbhid line, so no serial driver would take it and it
    // is not reported.
    fake_sysfs::WriteFile(roots_.modulesDir / "modules.alias",
                          "# Aliases extracted from modules themselves.\n"
                          "alias usb:v0403p6001d[0-5]*dc*dsc*dp*ic*isc*ip*in* ftdi_sio\n"
                          "alias usb:v0403p6001d06[0-9]*dc*dsc*dp*ic*isc*ip*in* ftdi_sio\n"
                          "alias usb:v1A86p7523d*dc*dsc*dp*ic*isc*ip*in* ch341\n"
                          "alias usb:v10C4pEA60d*dc*dsc*dp*ic*isc*ip*in* cp210x\n"
                          "alias usb:v*p*d*dc*dsc*dp*ic02isc02ip01in* cdc_acm\n"
                          "alias usb:v*p*d*dc*dsc*dp*ic03isc*ip*in* usbhid\n"
                          "alias pci:v00008086d*sv*sd*bc0Csc03i30* xhci_pci\n");
    // Only ch341 and ftdi_sio are loaded. cp210x stays unloaded for kCp2102's case.
    fake_sysfs::AddLoadedModule(roots_.sysfsRoot, "ch341");
    fake_sysfs::AddLoadedModule(roots_.sysfsRoot, "ftdi_sio");
  }
  // The temporary directory is created by mkdtemp in SetUp, so removing it leaves nothing from the
  // test behind.
  void TearDown() override { fs::remove_all(root_); }

  // A /proc/<pid> entry whose comm holds the process name with a trailing newline, in the form
  // ProgramRuns reads.
  void AddProcess(const std::string& pid, const std::string& comm) {
    fs::create_directories(roots_.procRoot / pid);
    fake_sysfs::WriteFile(roots_.procRoot / pid / "comm", comm + "\n");
  }
  // Creates an empty file at a path relative to systemRoot, making its parent folders first. The
  // cases only need the file to exist.
  void AddSystemFile(const std::string& path) {
    fs::create_directories((roots_.systemRoot / path).parent_path());
    fake_sysfs::WriteFile(roots_.systemRoot / path, "");
  }
  // A node of `tty` under /dev that only its owner may read and write.
  fs::path AddOwnersNode(const std::string& tty) {
    const fs::path node = roots_.devRoot / tty;
    fake_sysfs::WriteFile(node, "");
    // Only owner read and write, so kOtherUser, who is neither the owner nor in the group, fails
    // the check, while the uid 0 credentials in the test below pass it.
    fs::permissions(node, fs::perms::owner_read | fs::perms::owner_write);
    return node;
  }
  // A map marked as discovered, as a search would produce. The default empty device list means no
  // adapter has a port in it.
  static serial::PortMap Discovered(std::map<int, std::string> devices = {}) {
    serial::PortMap map;
    map.discovered = true;
    map.devices = std::move(devices);
    return map;
  }
  // The default argument is an empty discovered map, so every plugged-in serial adapter counts as
  // lacking a port.
  std::vector<std::string> Explain(const serial::PortMap& map = Discovered()) {
    return serial::ExplainMissingPorts(map, roots_, kOtherUser);
  }

  fs::path root_;
  serial::AdapterLookRoots roots_;
};

TEST_F(MissingPortsTest, AnAdapterWithoutADriverNamesBrlttyWhereverItIsFound) {
  struct BrlttyCase {
    const char* name;
    std::vector<std::string> systemFiles;
    bool running;
    std::string says;  // the line after kCh340Unbound
  };
  // The remedy follows from what is found. The udev rule file leads to disabling the rule. A
  // running process without the rule leads to masking the service. Neither leads to plugging the
  // adapter in again. The state word reads "runs", "is installed" or "is installed and running".
  const BrlttyCase cases[] = {
      {.name = "no brltty: plug it in again",
       .systemFiles = {},
       .running = false,
       .says = "unplug it and plug it in again (\"sudo dmesg\" tells why a driver let it go)"},
      {.name = "brltty runs (its process's comm)",
       .systemFiles = {},
       .running = true,
       .says = "brltty (the braille display program) runs" + kBrlttyFix +
               "stop it with \"sudo systemctl mask --now brltty.service\", then plug the adapter in again"},
      {.name = "brltty's package is installed (dpkg's record), as Debian 12 ships it, without a udev rule",
       .systemFiles = {"var/lib/dpkg/info/brltty.list"},
       .running = true,
       .says = "brltty (the braille display program) is installed and running" + kBrlttyFix +
               "stop it with \"sudo systemctl mask --now brltty.service\", then plug the adapter in again"},
      {.name = "brltty installed with its udev rule",
       .systemFiles = {"usr/bin/brltty", "usr/lib/udev/rules.d/85-brltty.rules"},
       .running = false,
       .says = "brltty (the braille display program) is installed" + kBrlttyFix +
               "disable its udev rule with \"sudo ln -s /dev/null /etc/udev/rules.d/85-brltty.rules\", then plug the "
               "adapter in again"},
  };
  // The adapter and an unrelated pid 1 are added once. Only the system files and pid 412 change
  // from case to case.
  fake_sysfs::AddUsbAdapter(roots_.sysfsRoot, kCh340);
  AddProcess("1", "systemd");
  for (const BrlttyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clear the previous case's package files and process first, so each case sees only its own.
    fs::remove_all(roots_.systemRoot);
    fs::remove_all(roots_.procRoot / "412");
    for (const std::string& file : c.systemFiles) AddSystemFile(file);
    if (c.running) AddProcess("412", "brltty");
    // Exactly one line is expected: the single unbound adapter, followed by the case's advice.
    EXPECT_THAT(Explain(), ElementsAre(kCh340Unbound + c.says));
  }
}

TEST_F(MissingPortsTest, EachAdapterWithoutAPortGetsItsCause) {
  struct CauseCase {
    const char* name;
    fake_sysfs::UsbAdapter adapter;
    std::vector<std::string> lines;
  };
  // Variants of kCh340 that change one thing each: bound to usbfs, a modalias that only the usbhid
  // alias matches, and bound to a driver that is not a serial one.
  fake_sysfs::UsbAdapter claimed = kCh340;
  claimed.driver = "usbfs";
  fake_sysfs::UsbAdapter keyboard = kCh340;
  keyboard.modalias = "usb:v1A2Cp2124d0110dc00dsc00dp00ic03isc01ip01in00";
  keyboard.attributes = {{"idVendor", "1a2c\n"}, {"idProduct", "2124\n"}};
  fake_sysfs::UsbAdapter otherDriver = kCh340;
  otherDriver.driver = "qmi_wwan";
  // An empty lines vector means the adapter is not reported at all. That is the case when no
  // serial driver matches, when another driver has it, or when its port is in the map.
  const CauseCase cases[] = {
      {.name = "its driver module is not loaded", .adapter = kCp2102, .lines = {kCp2102NotLoaded}},
      {.name = "a program claimed it through usbfs",
       .adapter = claimed,
       .lines = {"USB adapter 1a86:7523 [USB Serial] at USB 1-1.4 has no port: a program has "
                 "claimed it through usbfs, though the kernel's ch341 driver is loaded and would take it; unplug it "
                 "and plug it in again (\"sudo dmesg\" tells why a driver let it go)"}},
      {.name = "no serial driver would take it (a keyboard)", .adapter = keyboard, .lines = {}},
      {.name = "another driver has it", .adapter = otherDriver, .lines = {}},
      {.name = "its port is there", .adapter = kFtdi, .lines = {}},
  };
  for (const CauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's adapter so that each case sees only its own.
    fs::remove_all(roots_.sysfsRoot / "devices");
    fs::remove_all(roots_.sysfsRoot / "bus");
    fs::remove_all(roots_.sysfsRoot / "class");
    fake_sysfs::AddUsbAdapter(roots_.sysfsRoot, c.adapter);
    // An adapter with a tty gets COM1 mapped to its node under devRoot. An adapter without one
    // gets an empty discovered map.
    EXPECT_EQ(Explain(Discovered(c.adapter.tty.empty()
                                     ? std::map<int, std::string>{}
                                     : std::map<int, std::string>{{1, (roots_.devRoot / c.adapter.tty).string()}})),
              c.lines);
  }
}

// A node the user may not open is said with the permission advice of a failed open, but only
// when the map is short of an adapter: a port in the map is explained when it is opened.
TEST_F(MissingPortsTest, ANodeTheUserMayNotOpenIsNamedWhenTheMapIsShort) {
  fake_sysfs::AddUsbAdapter(roots_.sysfsRoot, kFtdi);
  const fs::path node = AddOwnersNode("ttyUSB0");
  const serial::PortMap withTheFtdi = Discovered({{1, node.string()}});
  // The owner-only node is already in the map and the map is not short, so nothing is said even
  // though the user may not open it.
  EXPECT_THAT(Explain(withTheFtdi), IsEmpty());

  // Adding an adapter without a port makes the map short. The mapped node the user cannot open is
  // then also named, after the missing adapter's line and with the same advice a failed open
  // gives.
  fake_sysfs::AddUsbAdapter(roots_.sysfsRoot, kCp2102);
  EXPECT_THAT(Explain(withTheFtdi),
              ElementsAre(kCp2102NotLoaded, "USB adapter 0403:6001 [FT232R USB UART] at USB 1-1.2: " + node.string() +
                                                ": permission denied; " +
                                                serial::PermissionAdvice(serial::ExamineNode(node.string()))));
  // uid 0 passes the permission check, so only the missing adapter's line remains.
  EXPECT_THAT(serial::ExplainMissingPorts(withTheFtdi, roots_, {.uid = 0, .groups = {0}}),
              ElementsAre(kCp2102NotLoaded));
  // A map parsed from a port setting rather than from discovery gets no lines at all, even with
  // both adapters and the node present.
  EXPECT_THAT(Explain(serial::ParsePortSetting("COM1=/dev/ttyUSB0")), IsEmpty());
}

TEST_F(MissingPortsTest, ProgramsAreFoundByTheirProcessName) {
  AddProcess("1", "systemd");
  AddProcess("733", "ModemManager");
  // Entries without a comm file, such as self here and a process that has ended, must be skipped
  // rather than stop the search.
  fs::create_directories(roots_.procRoot / "self");
  fs::create_directories(roots_.procRoot / "900");  // a process that ended: no comm
  EXPECT_TRUE(serial::ProgramRuns("ModemManager", roots_.procRoot));
  // The whole name must match; a prefix of a running program's name is not enough.
  EXPECT_FALSE(serial::ProgramRuns("Modem", roots_.procRoot));
  EXPECT_FALSE(serial::ProgramRuns("brltty", roots_.procRoot));
  // A /proc root that does not exist counts as no program running, not as an error.
  EXPECT_FALSE(serial::ProgramRuns("brltty", root_ / "no-proc"));
}

}  // namespace
