// The window and instrument-scan load the COM port map alike: for each machine, a map given by
// hand, an empty one, one with bad entries and one discovered in a fake sysfs, both say the same
// warnings and advice and come to the same map, the program's name aside.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix_serial/posix_backend.h"
#include "platform/text/stderr_messages.h"
#include "scan/linux/mapped_ports.h"
#include "tests/support/fake_usb_sysfs.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// What a program said about the map, its name replaced, and the map it came to.
struct Loading {
  std::vector<std::string> messages;
  std::vector<std::string> map;  // "COM1 = /dev/ttyUSB0"
  bool operator==(const Loading&) const = default;
};

void PrintTo(const Loading& loading, std::ostream* out) {
  *out << "messages: " << ::testing::PrintToString(loading.messages)
       << " map: " << ::testing::PrintToString(loading.map);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// `line` with `program` at its start as "PROGRAM", or nullopt when it does not start with it.
std::optional<std::string> Unnamed(const std::string& line, const std::string& program) {
  if (line.rfind(program + ":", 0) != 0) return std::nullopt;
  return "PROGRAM" + line.substr(program.size());
}

struct Machine {
  std::string name;
  std::optional<std::string> setting;  // INSTRUMENT_SEARCH_PORTS, under {dev}; nullopt: not set
  std::vector<std::string> uarts;      // in sysfs and /dev
  std::vector<fake_sysfs::UsbAdapter> adapters;
  std::size_t ports;  // in the map
  std::string tells;  // a part of what is said about the map; empty: nothing is said
};

void PrintTo(const Machine& machine, std::ostream* out) { *out << machine.name; }

class PortMapLoadingTest : public ::testing::TestWithParam<Machine> {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "/map-loading-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    roots_.sysfsRoot = root_ / "sys";
    roots_.devRoot = root_ / "dev";
    roots_.modulesDir = root_ / "modules";
    for (const fs::path& folder : {roots_.sysfsRoot / "class" / "tty", roots_.devRoot, roots_.modulesDir}) {
      fs::create_directories(folder);
    }
    // ch341 is built, not loaded.
    fake_sysfs::WriteFile(roots_.modulesDir / "modules.dep", "kernel/drivers/usb/serial/ch341.ko.xz:\n");
    fake_sysfs::WriteFile(roots_.modulesDir / "modules.alias", "alias usb:v1A86p7523d*dc*dsc*dp*ic*isc*ip*in* ch341\n");
    for (const std::string& uart : GetParam().uarts) {
      fake_sysfs::AddUart(roots_.sysfsRoot, uart);
      fake_sysfs::WriteFile(roots_.sysfsRoot / "class" / "tty" / uart / "type", "4\n");  // a 16550A
      std::ofstream(roots_.devRoot / uart);
    }
    for (const fake_sysfs::UsbAdapter& adapter : GetParam().adapters) {
      fake_sysfs::AddUsbAdapter(roots_.sysfsRoot, adapter);
      if (!adapter.tty.empty()) std::ofstream(roots_.devRoot / adapter.tty);
    }
    if (GetParam().setting) {
      ::setenv("INSTRUMENT_SEARCH_PORTS", Expanded(*GetParam().setting).c_str(), 1);
    } else {
      ::unsetenv("INSTRUMENT_SEARCH_PORTS");
    }
  }
  void TearDown() override {
    ::unsetenv("INSTRUMENT_SEARCH_PORTS");
    ::unsetenv("INSTRUMENT_SEARCH_TRACE");
    fs::remove_all(root_);
  }

  std::string Expanded(std::string setting) const {
    for (std::size_t at; (at = setting.find("{dev}")) != std::string::npos;) {
      setting.replace(at, 5, roots_.devRoot.string());
    }
    return setting;
  }

  // The window's search begins: its messages, and the map as its trace shows it.
  Loading WindowLoading() const {
    ::setenv("INSTRUMENT_SEARCH_TRACE", "1", 1);
    const auto backend = serial::MakePosixBackend(
        {.sysfsRoot = roots_.sysfsRoot, .devRoot = roots_.devRoot, .modulesDir = roots_.modulesDir});
    messages::SetProgramName("instrument-search");
    ::testing::internal::CaptureStderr();
    backend->Rescan();
    Loading loading;
    for (const std::string& line : Lines(::testing::internal::GetCapturedStderr())) {
      if (const auto message = Unnamed(line, "instrument-search")) {
        loading.messages.push_back(*message);
      } else if (line.rfind("COM port map", 0) != 0) {
        loading.map.push_back(line);
      }
    }
    ::unsetenv("INSTRUMENT_SEARCH_TRACE");
    return loading;
  }

  // The scan of every port finds them: its messages but its own word on an empty setting, and
  // the ports it would scan.
  Loading ScanLoading() const {
    messages::SetProgramName("instrument-scan");
    ::testing::internal::CaptureStderr();
    const scan::SystemPorts ports = scan::FindMappedPorts({}, roots_);
    Loading loading;
    for (const std::string& line : Lines(::testing::internal::GetCapturedStderr())) {
      if (line.find("INSTRUMENT_SEARCH_PORTS names no port") != std::string::npos) continue;
      loading.messages.push_back(Unnamed(line, "instrument-scan").value_or("unnamed: " + line));
    }
    for (const scan::PortTarget& target : ports.targets) {
      loading.map.push_back("COM" + std::to_string(target.com.value_or(0)) + " = " + target.device);
    }
    return loading;
  }

  fs::path root_;
  serial::AdapterLookRoots roots_;
};

TEST_P(PortMapLoadingTest, TheWindowAndTheScanSayAndMapTheSame) {
  const Loading window = WindowLoading();
  EXPECT_EQ(ScanLoading(), window);
  EXPECT_EQ(window.map.size(), GetParam().ports);
  if (GetParam().tells.empty()) {
    EXPECT_THAT(window.messages, IsEmpty());
  } else {
    EXPECT_THAT(window.messages, Contains(HasSubstr(GetParam().tells)));
  }
}

const fake_sysfs::UsbAdapter kFtdi{.tty = "ttyUSB0",
                                   .usbPath = "1-1.2",
                                   .attributes = {{"idVendor", "0403\n"}, {"product", "FT232R USB UART\n"}},
                                   .driver = "ftdi_sio",
                                   .modalias = "usb:v0403p6001d0600dc00dsc00dp00icFFisc00ip00in00"};
// A CH340 without a tty: its driver did not take it.
const fake_sysfs::UsbAdapter kCh340WithoutPort{
    .tty = "",
    .usbPath = "1-1.4",
    .attributes = {{"idVendor", "1a86\n"}, {"idProduct", "7523\n"}, {"product", "USB Serial\n"}},
    .driver = "",
    .modalias = "usb:v1A86p7523d0264dcFFdsc00dp00icFFisc01ip02in00"};

INSTANTIATE_TEST_SUITE_P(
    Machines, PortMapLoadingTest,
    ::testing::Values(
        Machine{.name = "AMapGivenByHand",
                .setting = "COM1={dev}/ttyS0, COM3={dev}/ttyUSB0",
                .uarts = {"ttyS0"},
                .adapters = {kFtdi},
                .ports = 2,
                .tells = ""},
        Machine{.name = "AnEmptySetting", .setting = "", .uarts = {"ttyS0"}, .adapters = {}, .ports = 0, .tells = ""},
        Machine{.name = "BadEntries",
                .setting = "COM1={dev}/ttyS0 COM9={dev}/ttyS1 bogus COM0=x COM1={dev}/ttyUSB0",
                .uarts = {"ttyS0"},
                .adapters = {kFtdi},
                .ports = 1,
                .tells = "COM1 is given more than once"},
        Machine{.name = "NothingDiscovered",
                .setting = std::nullopt,
                .uarts = {},
                .adapters = {},
                .ports = 0,
                .tells = "no serial port found"},
        Machine{.name = "Discovered",
                .setting = std::nullopt,
                .uarts = {"ttyS0"},
                .adapters = {kFtdi, kCh340WithoutPort},
                .ports = 2,
                .tells = "has no port: its driver, the kernel module ch341, is not loaded"}),
    [](const ::testing::TestParamInfo<Machine>& machine) { return machine.param.name; });

}  // namespace
