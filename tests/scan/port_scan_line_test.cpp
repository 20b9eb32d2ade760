// The scanning engine against simulated instruments on pseudo-terminals: several ports at
// once, what each address answered, ports that vanish, are held or are stopped.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/serial/terminal_device.h"
#include "platform/text/stderr_messages.h"
#include "protocol/instrument_link.h"
#include "scan/linux/port_worker.h"
#include "scan/port_scan.h"
#include "tests/scan/scan_fixture.h"
#include "tests/support/fifo_rescue.h"

namespace {

namespace fs = std::filesystem;
using scan::PortStatus;
using scan_test::Findings;
using scan_test::OptionsFor;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using PortScanLineTest = scan_test::ScanFixture;

constexpr const char* kProgram = "instrument-scan";

// The targets scanned as the program scans them on Linux: terminals opened exclusively, with
// other programs' holds looked for where `access` says; its reasons and warnings in its name.
scan::ScanReport ScanTerminals(const std::vector<scan::PortTarget>& targets, const scan::ScanOptions& options,
                               scan::ScanControl& control, const scan::LineAccess& access = {}) {
  messages::SetProgramName(kProgram);
  return scan::RunScan(targets, options, control, [&](const scan::PortTarget& target, scan::PortReport& report) {
    scan::ScanPort(target, report, options, control, access);
  });
}

TEST_F(PortScanLineTest, EveryPortAtOnceWithWhatEachAddressAnswered) {
  ASSERT_TRUE(
      Simulate("port 1\n"
               "address 5 name ZRN101 date 150303 maker VELTRA\n"
               "address 9 error 2\n"
               "address 12 param 0 text ZRN101 badsum\n"
               "port 2\n"
               "delay 3\n"
               "address 1 name PVT205 date 150304 param 2 silent\n"
               "address 3 error 255\n"
               "address 6 param 0 text ZRN101 pause 7 80\n"
               "address 7 param 0 raw 00 07 00 00\n"
               "address 14 name \"Прибор 1\" date 150101 maker PLANT1\n"
               "port 3\n"));
  // Address 6's reply stops after 7 bytes for 80 ms: its tail must not pass for address 7's
  // answer, whose own reply declares no frame.
  scan::ScanControl control;
  const scan::ScanReport report = ScanTerminals(TargetsOf({1, 2, 3}), OptionsFor(0, 15), control);

  ASSERT_EQ(report.ports.size(), 3u);
  EXPECT_THAT(Findings(report.ports[0]),
              ElementsAre("instrument 5: ВАРНИСТ ЗРН-101 | 15.03.03 | НПП \"ВЕЛТРА\"",
                          "error 9: 2 Прибор не готов к обмену данными", "error 12: 257 Ошибка контрольной суммы"));
  EXPECT_THAT(Findings(report.ports[1]),
              ElementsAre("instrument 1: ВАРНИСТ ПВТ-205 | 15.03.04 | ", "instrument 14: Прибор 1 | 15.01.01 | PLANT1",
                          "error 3: 255 Прибор неисправен.", "error 6: 257 Ошибка контрольной суммы"));
  EXPECT_THAT(Findings(report.ports[2]), IsEmpty());
  for (const scan::PortReport& port : report.ports) {
    EXPECT_EQ(port.status, PortStatus::kSearched);
    EXPECT_THAT(port.reason, IsEmpty());
    EXPECT_EQ(port.addressesDone, 16);
  }
  EXPECT_EQ(report.ports[1].com, 2);
  EXPECT_EQ(report.ports[1].device, simulator_->PathOf(2));
  EXPECT_EQ(control.addressesDone.load(), 48);
  EXPECT_EQ(control.instrumentsFound.load(), 3);
  // A silent address is asked once, an instrument four times (name, date, maker, and its name
  // once more at the end).
  EXPECT_EQ(simulator_->Requests(3).size(), 16u);
  EXPECT_EQ(simulator_->Requests(1).size(), 16u + 3u);
  // The ports were searched side by side: one after another they would take at least the
  // silent reads of all three (42 x 200 ms).
  EXPECT_LT(report.elapsedMs, 42 * 200);
}

// One implementation of the identification rules: what the window's link reads from an
// instrument, the scan reads too.
TEST_F(PortScanLineTest, SameIdentityAsTheWindow) {
  ASSERT_TRUE(
      Simulate("address 1 name ZRN101 date 150303 maker VELTRA\n"
               "address 2 name PVT205 date 15.03.04 maker PLANT\n"
               "address 3 data 5A 52 4E 00 37 00 param 1 text 150399 param 2 text VELTRA\n"
               "address 4 name \"Прибор 4\" param 1 data 31 32 33 34 35 36 37 param 2 text \"НПП ВЕЛТРА\"\n"
               "address 5 name ZRN1 date 1 maker V\n"));
  scan::ScanControl control;
  const scan::ScanReport report = ScanTerminals(TargetsOf({1}), OptionsFor(1, 5), control);
  ASSERT_EQ(report.ports.size(), 1u);
  ASSERT_EQ(report.ports[0].instruments.size(), 5u);
  for (const scan::FoundInstrument& found : report.ports[0].instruments) {
    SCOPED_TRACE(found.address);
    CInstrumentLink link;
    ASSERT_EQ(link.Identify(1, found.address), LINK_OK);
    EXPECT_EQ(found.name, link.m_name.Bytes());
    EXPECT_EQ(found.date, link.m_date.Bytes());
    EXPECT_EQ(found.maker, link.m_maker.Bytes());
  }
}

TEST_F(PortScanLineTest, PortThatVanishesIsLostWhileTheOthersFinish) {
  ASSERT_TRUE(
      Simulate("port 1\naddress 2 name ZRN101 date 150303 maker VELTRA\n"
               "port 2\nhangup after 6\naddress 1 name PVT205 date 150304 maker VELTRA\n"));
  scan::ScanControl control;
  const scan::ScanReport report = ScanTerminals(TargetsOf({1, 2}), OptionsFor(0, 7), control);
  ASSERT_EQ(report.ports.size(), 2u);
  EXPECT_EQ(report.ports[0].status, PortStatus::kSearched);
  EXPECT_THAT(Findings(report.ports[0]), ElementsAre("instrument 2: ВАРНИСТ ЗРН-101 | 15.03.03 | НПП \"ВЕЛТРА\""));

  // Address 0 is silent (request 1), address 1 answers requests 2 to 4, address 2 is silent
  // (request 5), and the request to address 3 meets the hang-up.
  const scan::PortReport& lost = report.ports[1];
  EXPECT_EQ(lost.status, PortStatus::kLost);
  EXPECT_THAT(Findings(lost), ElementsAre("instrument 1: ВАРНИСТ ПВТ-205 | 15.03.04 | НПП \"ВЕЛТРА\""));
  EXPECT_EQ(lost.addressesDone, 3);
  EXPECT_EQ(lost.reason, "instrument-scan: COM2 (" + simulator_->PathOf(2) +
                             ") vanished during the scan, after 3 of 8 addresses (read: Input/output error)");
  // The addresses it will never ask count as done, so progress reaches its end.
  EXPECT_EQ(control.addressesDone.load(), 16);
}

// A lock file in the HDB form ("      4242\n") for the device at `path`, in `folder`.
void WriteLockFile(const fs::path& folder, const std::string& path, pid_t owner) {
  std::string name = fs::path(path).lexically_relative("/dev").string();
  std::replace(name.begin(), name.end(), '/', '_');
  const std::string number = std::to_string(owner);
  std::ofstream(folder / ("LCK.." + name)) << std::string(10 - number.size(), ' ') << number << '\n';
}

TEST_F(PortScanLineTest, PortHeldByAnotherHolderIsBusyAndTheOthersAreSearched) {
  ASSERT_TRUE(Simulate("port 1\naddress 1 error 4\nport 2\naddress 1 error 4\nport 3\naddress 1 error 4\n"));
  std::string pattern = ::testing::TempDir() + "/scan-locks-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path lockDir = pattern;
  // COM1 held with an exclusive open, COM3 named by a UUCP lock file of a running process.
  const serial::OpenedTerminal holder = serial::OpenTerminalExclusively(simulator_->PathOf(1), {}, "/dev");
  ASSERT_GE(holder.fd, 0);
  WriteLockFile(lockDir, simulator_->PathOf(3), ::getppid());

  scan::ScanControl control;
  const scan::ScanReport report = ScanTerminals(TargetsOf({1, 2, 3}), OptionsFor(0, 2), control, {"/dev", {lockDir}});
  serial::CloseTerminal(holder);
  fs::remove_all(lockDir);

  ASSERT_EQ(report.ports.size(), 3u);
  for (int held : {0, 2}) {
    SCOPED_TRACE(held);
    EXPECT_EQ(report.ports[held].status, PortStatus::kBusy);
    EXPECT_THAT(report.ports[held].reason, HasSubstr("instrument-scan: COM" + std::to_string(held + 1) + " (" +
                                                     simulator_->PathOf(held + 1) + ") is held by another program"));
    EXPECT_THAT(report.ports[held].instruments, IsEmpty());
    EXPECT_EQ(report.ports[held].addressesDone, 0);
  }
  EXPECT_THAT(report.ports[2].reason, HasSubstr("names process " + std::to_string(::getppid())));
  EXPECT_EQ(report.ports[1].status, PortStatus::kSearched);
  EXPECT_THAT(Findings(report.ports[1]), ElementsAre("error 1: 4 Данные не готовы."));
  EXPECT_THAT(simulator_->Requests(1), IsEmpty());
}

// Any user can make a FIFO under a port's lock name, where a plain open for reading waits for
// ever. It is no lock: the port is searched, and the FIFO is named once.
TEST_F(PortScanLineTest, FifoUnderALockNameIsNoLockAndIsNamed) {
  ASSERT_TRUE(Simulate("address 1 error 4\n"));
  std::string pattern = ::testing::TempDir() + "/scan-locks-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path lockDir = pattern;
  std::string name = fs::path(simulator_->PathOf(1)).lexically_relative("/dev").string();
  std::replace(name.begin(), name.end(), '/', '_');
  const fs::path lock = lockDir / ("LCK.." + name);
  std::optional<test_support::RescuedFifo> fifo(std::in_place, lock);
  ASSERT_TRUE(fifo->Made());

  scan::ScanControl control;
  const scan::ScanReport report = ScanTerminals(TargetsOf({1}), OptionsFor(0, 2), control, {"/dev", {lockDir}});
  const bool rescued = fifo->Rescued();
  fifo.reset();
  fs::remove_all(lockDir);

  EXPECT_FALSE(rescued) << "the scan waited on the FIFO";
  ASSERT_EQ(report.ports.size(), 1u);
  EXPECT_EQ(report.ports[0].status, PortStatus::kSearched);
  EXPECT_THAT(Findings(report.ports[0]), ElementsAre("error 1: 4 Данные не готовы."));
  EXPECT_THAT(report.ports[0].warnings,
              ElementsAre("instrument-scan: warning: " + lock.string() + " is a FIFO, not a lock file: it is ignored"));
}

// A short --timeout bounds only the wait for a reply's first byte. An instrument slower than
// that answers into a later read: it is named as a late answer and asked again at once with a
// read long enough for it, so it is found whole, and no other address gets an error.
TEST_F(PortScanLineTest, InstrumentsSlowerThanAShortTimeoutAreFoundWhole) {
  // The maker's reply is 36 bytes: 37 ms on the line, longer than the whole timeout.
  const std::string maker = "НПП ВЕЛТРА, Санкт-Петербург";
  for (const int reaction : {20, 60, 120, 190}) {
    SCOPED_TRACE(reaction);
    ASSERT_TRUE(Simulate("delay " + std::to_string(reaction) + "\naddress 5 name ZRN101 date 150303 maker \"" + maker +
                         "\"\n"));
    scan::ScanOptions options = OptionsFor(0, 15);
    options.timeoutMs = 40;
    scan::ScanControl control;
    const scan::ScanReport report = ScanTerminals(TargetsOf({1}), options, control);
    ASSERT_EQ(report.ports.size(), 1u);
    std::vector<std::string> expected{"instrument 5: ВАРНИСТ ЗРН-101 | 15.03.03 | " + maker};
    if (reaction > options.timeoutMs) expected.push_back("late 5");
    EXPECT_THAT(Findings(report.ports[0]), ElementsAreArray(expected));
    EXPECT_EQ(report.ports[0].status, PortStatus::kSearched);
    EXPECT_EQ(report.ports[0].addressesDone, 16);
  }
}

// No later read takes a reply that comes after the last address's read has ended: the port
// waits for it as long as the window's read would have, and asks its address again.
TEST_F(PortScanLineTest, LateAnswersOfTheLastAddressesAreNotLost) {
  struct Case {
    const char* name;
    std::string scenario;
    std::vector<int> addresses;
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {.name = "the only address",
       .scenario = "delay 70\naddress 5 name ZRN101\n",
       .addresses = {5},
       .findings = {"instrument 5: ВАРНИСТ ЗРН-101 |  | ", "late 5"}},
      {.name = "the first and the last of a range",
       .scenario = "delay 70\naddress 250 name ZRN101\naddress 255 name PVT205\n",
       .addresses = {250, 251, 252, 253, 254, 255},
       .findings = {"instrument 250: ВАРНИСТ ЗРН-101 |  | ", "instrument 255: ВАРНИСТ ПВТ-205 |  | ", "late 250",
                    "late 255"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Simulate(c.scenario));
    scan::ScanOptions options;
    options.addresses = c.addresses;
    options.timeoutMs = 40;
    scan::ScanControl control;
    const scan::ScanReport report = ScanTerminals(TargetsOf({1}), options, control);
    ASSERT_EQ(report.ports.size(), 1u);
    EXPECT_THAT(Findings(report.ports[0]), ElementsAreArray(c.findings));
    EXPECT_EQ(report.ports[0].status, PortStatus::kSearched);
  }
}

// A frame that another address sends into a read is that address's late answer; an address
// already asked is asked again, an address never asked is only named.
TEST_F(PortScanLineTest, LateFramesAreNamedAndAskedAgain) {
  ASSERT_TRUE(
      Simulate("address 3 name ZRN101 delay 50\n"
               "address 6 name PVT205 date 150304 maker VELTRA\n"
               "address 8 param 0 text ZRN101 echo-address 11\n"));
  scan::ScanOptions options = OptionsFor(2, 9);
  options.timeoutMs = 40;
  scan::ScanControl control;
  const scan::ScanReport report = ScanTerminals(TargetsOf({1}), options, control);
  ASSERT_EQ(report.ports.size(), 1u);
  // Address 8 answers as if it were 11: a frame of address 11, never asked, that came in.
  EXPECT_THAT(Findings(report.ports[0]),
              ElementsAre("instrument 3: ВАРНИСТ ЗРН-101 |  | ",
                          "instrument 6: ВАРНИСТ ПВТ-205 | 15.03.04 | НПП \"ВЕЛТРА\"", "late 3", "late 11"));
  EXPECT_EQ(report.ports[0].status, PortStatus::kSearched);
}

// A line lost in the middle of an address's exchange: what that exchange read is not the
// instrument's answer, and the reason counts the whole addresses before it.
TEST_F(PortScanLineTest, PortLostMidExchangeRecordsNothingOfThatAddress) {
  struct Case {
    const char* name;
    const char* hangUp;
  } cases[] = {
      {"between the name and the date", "hangup after 3\n"},
      {"in the middle of the name's reply", "hangup after 2 bytes 5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Simulate(std::string(c.hangUp) + "address 1 name ZRN101 date 150303 maker VELTRA\n"));
    scan::ScanControl control;
    const scan::ScanReport report = ScanTerminals(TargetsOf({1}), OptionsFor(0, 3), control);
    ASSERT_EQ(report.ports.size(), 1u);
    EXPECT_EQ(report.ports[0].status, PortStatus::kLost);
    EXPECT_THAT(Findings(report.ports[0]), IsEmpty());
    EXPECT_EQ(report.ports[0].addressesDone, 1);
    EXPECT_THAT(report.ports[0].reason, HasSubstr("vanished during the scan, after 1 of 4 addresses"));
  }
}

// A line that carries only data that is no frame (another device, another speed) is given up
// after 16 addresses in a row, with a reason, instead of listing noise as errors.
TEST_F(PortScanLineTest, LineOfNoiseIsGivenUpWithAReason) {
  ASSERT_TRUE(Simulate("noise rate 1000\n"));
  scan::ScanOptions options = OptionsFor(0, 255);
  options.timeoutMs = 40;
  scan::ScanControl control;
  const scan::ScanReport report = ScanTerminals(TargetsOf({1}), options, control);
  ASSERT_EQ(report.ports.size(), 1u);
  const scan::PortReport& port = report.ports[0];
  EXPECT_EQ(port.status, PortStatus::kError);
  EXPECT_THAT(port.instruments, IsEmpty());
  // On a starved machine the simulator may leave a read silent now and then, which starts the
  // run again; the addresses of the run itself are never listed.
  EXPECT_GE(port.addressesDone, 16);
  EXPECT_LE(port.errors.size(), static_cast<std::size_t>(port.addressesDone - 16));
  EXPECT_THAT(port.reason, ::testing::MatchesRegex("instrument-scan: COM1 \\(" + simulator_->PathOf(1) +
                                                   "\\) carries data that are not frames of this protocol \\(16 "
                                                   "addresses in a row, [0-9]+ to [0-9]+\\): another device on the "
                                                   "line, or another speed; given up after [0-9]+ of 256 addresses"));
  EXPECT_EQ(control.addressesDone.load(), 256);
  // Each address costs at most its reads and the 2 s wait for a quiet line.
  EXPECT_LT(report.elapsedMs, port.addressesDone * 4000);
}

TEST_F(PortScanLineTest, SilentAddressIsAskedAgainAsOftenAsRetriesSay) {
  struct Case {
    int retries;
    std::size_t requests;  // to the silent address 1, then the four of the instrument at 2
  } cases[] = {{0, 1 + 4}, {2, 3 + 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retries);
    ASSERT_TRUE(Simulate("pace instant\naddress 2 name ZRN101 date 150303 maker VELTRA\n"));
    scan::ScanOptions options = OptionsFor(1, 2);
    options.retries = c.retries;
    options.timeoutMs = 50;
    scan::ScanControl control;
    const scan::ScanReport report = ScanTerminals(TargetsOf({1}), options, control);
    EXPECT_EQ(simulator_->Requests(1).size(), c.requests);
    EXPECT_EQ(report.ports[0].instruments.size(), 1u);
  }
}

// A line that returns each request before the reply (a two-wire adapter's echo) shows exactly
// its instruments: none at a silent address, no bad frame, nothing late. A line that does not
// echo keeps an instrument whose reply equals its request, at the first address too. A single
// address that reads back only its request cannot tell the two apart: the port says it could
// not, and the request's own bytes make no instrument.
TEST_F(PortScanLineTest, EchoOfEachRequestIsDroppedOnlyWhereTheLineEchoes) {
  constexpr const char* kInstruments =
      "address 0 name ZRN101 date 150303 maker VELTRA\n"
      "address 3 error 2\n"
      "address 5 name PVT205 date 150304 maker PLANT\n";
  const std::vector<std::string> kFound = {"instrument 0: ВАРНИСТ ЗРН-101 | 15.03.03 | НПП \"ВЕЛТРА\"",
                                           "instrument 5: ВАРНИСТ ПВТ-205 | 15.03.04 | PLANT",
                                           "error 3: 2 Прибор не готов к обмену данными"};
  struct Case {
    const char* name;
    std::string scenario;
    scan::EchoMode echo;
    std::vector<int> addresses;
    std::vector<std::string> findings;
    bool echoes;
    bool undecided = false;
  };
  const Case cases[] = {
      {.name = "echoing line, auto",
       .scenario = std::string("echo\n") + kInstruments,
       .echo = scan::EchoMode::kAuto,
       .addresses = {0, 1, 2, 3, 4, 5, 6},
       .findings = kFound,
       .echoes = true},
      {.name = "echoing line, on",
       .scenario = std::string("echo\n") + kInstruments,
       .echo = scan::EchoMode::kOn,
       .addresses = {0, 1, 2, 3, 4, 5, 6},
       .findings = kFound,
       .echoes = true},
      {.name = "echoing line whose first two addresses are silent, auto",
       .scenario = "echo\naddress 2 name ZRN101 date 150303 maker VELTRA\n",
       .echo = scan::EchoMode::kAuto,
       .addresses = {0, 1, 2, 3},
       .findings = {"instrument 2: ВАРНИСТ ЗРН-101 | 15.03.03 | НПП \"ВЕЛТРА\""},
       .echoes = true},
      {.name = "one address on an echoing line, auto",
       .scenario = "echo\naddress 5 name ZRN101 date 150303 maker VELTRA\n",
       .echo = scan::EchoMode::kAuto,
       .addresses = {5},
       .findings = {"instrument 5: ВАРНИСТ ЗРН-101 | 15.03.03 | НПП \"ВЕЛТРА\""},
       .echoes = true},
      {.name = "plain line whose first address replies with its own request, auto",
       .scenario = "address 0 text \"\"\naddress 2 name ZRN101 date 150303 maker VELTRA\n",
       .echo = scan::EchoMode::kAuto,
       .addresses = {0, 1, 2, 3},
       .findings = {"instrument 0:  |  | ", "instrument 2: ВАРНИСТ ЗРН-101 | 15.03.03 | НПП \"ВЕЛТРА\""},
       .echoes = false},
      {.name = "one silent address on an echoing line, auto",
       .scenario = "echo\n",
       .echo = scan::EchoMode::kAuto,
       .addresses = {5},
       .findings = {},
       .echoes = false,
       .undecided = true},
      {.name = "one address on a plain line, replying with its own request, auto",
       .scenario = "address 5 text \"\"\n",
       .echo = scan::EchoMode::kAuto,
       .addresses = {5},
       .findings = {},
       .echoes = false,
       .undecided = true},
      {.name = "one address on a plain line, replying with its own request, off",
       .scenario = "address 5 text \"\"\n",
       .echo = scan::EchoMode::kOff,
       .addresses = {5},
       .findings = {"instrument 5:  |  | "},
       .echoes = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Simulate(c.scenario));
    scan::ScanOptions options;
    options.addresses = c.addresses;
    options.echo = c.echo;
    scan::ScanControl control;
    const scan::ScanReport report = ScanTerminals(TargetsOf({1}), options, control);
    ASSERT_EQ(report.ports.size(), 1u);
    EXPECT_EQ(report.ports[0].status, PortStatus::kSearched);
    EXPECT_THAT(Findings(report.ports[0]), ElementsAreArray(c.findings));
    EXPECT_EQ(report.ports[0].echo, c.echoes);
    EXPECT_EQ(report.ports[0].echoUndecided, c.undecided);
    EXPECT_EQ(report.ports[0].warnings.size(), c.undecided ? 1u : 0u);
    EXPECT_EQ(control.instrumentsFound.load(), static_cast<int>(report.ports[0].instruments.size()));
  }
}

TEST_F(PortScanLineTest, StopEndsEveryPortWithinOneExchangeAndClosesIt) {
  ASSERT_TRUE(Simulate("port 1\npace instant\naddress 0 name ZRN101 date 150303 maker VELTRA\nport 2\n"));
  scan::ScanControl control;
  std::thread stopper([&] {
    simulator_->WaitForRequests(2, 3, std::chrono::seconds(10));
    control.stop = true;
  });
  const scan::ScanReport report = ScanTerminals(TargetsOf({1, 2}), OptionsFor(0, 255), control);
  stopper.join();

  ASSERT_EQ(report.ports.size(), 2u);
  for (int com : {1, 2}) {
    SCOPED_TRACE(com);
    const scan::PortReport& port = report.ports[com - 1];
    EXPECT_EQ(port.status, PortStatus::kStopped);
    EXPECT_LT(port.addressesDone, 10);
    EXPECT_EQ(port.reason, "instrument-scan: COM" + std::to_string(com) + " (" + simulator_->PathOf(com) +
                               ") stopped after " + std::to_string(port.addressesDone) + " of 256 addresses");
    // Every port is closed when RunScan returns: another holder gets it at once.
    const serial::OpenedTerminal again = serial::OpenTerminalExclusively(simulator_->PathOf(com), {}, "/dev");
    EXPECT_GE(again.fd, 0);
    if (again.fd >= 0) serial::CloseTerminal(again);
  }
  // The address whose exchange was under way when the stop came does not count; no request
  // went out after it.
  const auto done = static_cast<std::size_t>(report.ports[1].addressesDone);
  EXPECT_THAT(simulator_->Requests(2).size(), ::testing::AnyOf(done, done + 1));
  EXPECT_THAT(Findings(report.ports[0]), ElementsAre("instrument 0: ВАРНИСТ ЗРН-101 | 15.03.03 | НПП \"ВЕЛТРА\""));
}

// A stop does not wait for the exchange under way, however long its timeout: a silent
// address's minute and a noisy line's wait for quiet both end at once.
TEST_F(PortScanLineTest, StopEndsEveryWaitWhateverTheTimeout) {
  ASSERT_TRUE(Simulate("port 1\nport 2\nnoise rate 1000\n"));
  scan::ScanOptions options = OptionsFor(0, 255);
  options.timeoutMs = 60000;
  scan::ScanControl control;
  std::chrono::steady_clock::time_point stopped;
  std::thread stopper([&] {
    simulator_->WaitForRequests(1, 1, std::chrono::seconds(10));
    simulator_->WaitForRequests(2, 1, std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stopped = std::chrono::steady_clock::now();
    control.stop = true;
  });
  const scan::ScanReport report = ScanTerminals(TargetsOf({1, 2}), options, control);
  const auto ended = std::chrono::steady_clock::now();
  stopper.join();
  EXPECT_LT(ended - stopped, std::chrono::seconds(1));
  ASSERT_EQ(report.ports.size(), 2u);
  for (const scan::PortReport& port : report.ports) {
    EXPECT_EQ(port.status, PortStatus::kStopped);
    EXPECT_EQ(port.addressesDone, 0);
  }
}

// A scan leaves every port as it found it: a line another program keeps at 19200 baud with line
// editing is so again afterwards, not 9600 raw.
TEST_F(PortScanLineTest, EveryPortHasItsLineSettingsBackAfterTheScan) {
  ASSERT_TRUE(Simulate("port 1\npace instant\naddress 1 name ZRN101 date 150303 maker VELTRA\nport 2\npace instant\n"));
  std::vector<int> lines;
  for (int com : {1, 2}) {
    const int fd = ::open(simulator_->PathOf(com).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios line{};
    ASSERT_EQ(::tcgetattr(fd, &line), 0);
    line.c_lflag |= ICANON | ECHO;
    cfsetispeed(&line, B19200);
    cfsetospeed(&line, B19200);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &line), 0);
    lines.push_back(fd);
  }
  scan::ScanControl control;
  const scan::ScanReport report = ScanTerminals(TargetsOf({1, 2}), OptionsFor(0, 3), control);
  ASSERT_EQ(report.ports.size(), 2u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(report.ports[i].status, PortStatus::kSearched);
    termios line{};
    ASSERT_EQ(::tcgetattr(lines[i], &line), 0);
    EXPECT_EQ(cfgetospeed(&line), B19200);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    ::close(lines[i]);
  }
  EXPECT_THAT(Findings(report.ports[0]), ElementsAre("instrument 1: ВАРНИСТ ЗРН-101 | 15.03.03 | НПП \"ВЕЛТРА\""));
}

TEST_F(PortScanLineTest, PortsThatCannotBeSearchedSayWhy) {
  const std::string file = ::testing::TempDir() + "/not-a-port";
  std::ofstream(file) << "x";
  scan::PortTarget unmapped;
  unmapped.com = 5;
  scan::PortTarget absent;
  absent.device = "/dev/pts/no-such-port";
  absent.origin = serial::Mapping::kNamedOnCommandLine;
  scan::PortTarget regularFile;
  regularFile.device = file;
  regularFile.origin = serial::Mapping::kDiscovered;
  scan::ScanControl control;
  const scan::ScanReport report = ScanTerminals({unmapped, absent, regularFile}, OptionsFor(0, 3), control);
  fs::remove(file);

  ASSERT_EQ(report.ports.size(), 3u);
  EXPECT_EQ(report.ports[0].status, PortStatus::kAbsent);
  EXPECT_EQ(report.ports[0].reason,
            "instrument-scan: COM5 is not in the COM port map; name its device with --port or INSTRUMENT_SEARCH_PORTS");
  EXPECT_EQ(report.ports[1].status, PortStatus::kAbsent);
  EXPECT_EQ(report.ports[1].reason,
            "instrument-scan: /dev/pts/no-such-port cannot be opened: there is no such device (No such file or "
            "directory)");
  EXPECT_EQ(report.ports[2].status, PortStatus::kError);
  EXPECT_EQ(report.ports[2].reason,
            "instrument-scan: " + file + " cannot be opened: it is a regular file, not a terminal");
  EXPECT_EQ(control.addressesDone.load(), 12);
}

}  // namespace
