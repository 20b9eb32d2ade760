// instrument-scan as a user runs it: the built program in a child process, its port map
// pointing at simulated instruments on pseudo-terminals.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/port_advice/open_diagnostics.h"
#include "platform/serial/terminal_device.h"
#include "tests/scan/program_run.h"
#include "tests/scan/scan_fixture.h"

namespace {

using scan_test::ProgramRun;
using scan_test::RunScanProgram;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using Json = nlohmann::json;

using ScanProgramTest = scan_test::ScanFixture;

// Two ports with instruments, error replies and a bad checksum, and a silent third.
constexpr const char* kThreePorts =
    "port 1\n"
    "address 5 name ZRN101 date 150303 maker VELTRA\n"
    "address 9 error 2\n"
    "address 12 param 0 text ZRN101 badsum\n"
    "port 2\n"
    "address 1 name PVT205 date 150304 maker PLANT-7\n"
    "address 3 error 255\n"
    "port 3\n";

// The table's closing line names the time taken, which varies: "in 2.5 s:" becomes "in T s:".
std::string WithoutTime(std::string table) {
  const std::size_t summary = table.rfind("Searched ");
  const std::size_t from = table.find(" in ", summary);
  const std::size_t to = table.find(" s:", from);
  if (summary == std::string::npos || from == std::string::npos || to == std::string::npos) return table;
  return table.replace(from + 4, to - from - 4, "T");
}

// The sentences of the two findings this scan gets: COM1's failed frame at address 12 beside
// clean answers, COM3's silence.
const std::string kBadFrameAt12 =
    "frames failed at address 12 while every other address answered cleanly: two instruments set to one address "
    "answering at once, or that instrument's connection; give one of them another address, or check its wiring";
const std::string kSilentLine =
    "requests went out and not one byte came back: no instrument is powered and connected, or the cable does not "
    "reach it; check the wiring (RS-232: 2-3, 3-2, 5-5, as the About box shows; RS-485: A to A, B to B) and the "
    "adapter's RS-232/RS-485 mode";

TEST_F(ScanProgramTest, EveryFormatGivesExactlyWhatWasFound) {
  ASSERT_TRUE(Simulate(kThreePorts));
  const std::vector<std::string> shortScan = {"--addresses", "0-12", "--timeout", "60"};
  const std::string com1 = simulator_->PathOf(1), com2 = simulator_->PathOf(2), com3 = simulator_->PathOf(3);

  const ProgramRun table = RunScanProgram(shortScan, simulator_->PortMap());
  EXPECT_EQ(table.status, 3);  // COM1's failed frame is a fault
  EXPECT_EQ(WithoutTime(table.out), "COM1  " + com1 +
                                        "  searched\n"
                                        "    bad-frames-at: " +
                                        kBadFrameAt12 +
                                        "\n"
                                        "    5  ВАРНИСТ ЗРН-101  15.03.03  НПП \"ВЕЛТРА\"\n"
                                        "    9  error 2          Прибор не готов к обмену данными\n"
                                        "   12  error 257        Ошибка контрольной суммы\n"
                                        "\n"
                                        "COM2  " +
                                        com2 +
                                        "  searched\n"
                                        "    1  ВАРНИСТ ПВТ-205  15.03.04  PLANT-7\n"
                                        "    3  error 255        Прибор неисправен.\n"
                                        "\n"
                                        "COM3  " +
                                        com3 +
                                        "  searched\n"
                                        "    silent-line: " +
                                        kSilentLine +
                                        "\n"
                                        "    no address answered\n"
                                        "\n"
                                        "Searched 3 of 3 ports in T s: 2 instruments, 3 errors.\n");
  // Not a terminal: no progress line, and nothing to explain.
  EXPECT_EQ(table.err, "");

  std::vector<std::string> csvArgs = shortScan;
  csvArgs.insert(csvArgs.end(), {"--format", "csv"});
  const ProgramRun csv = RunScanProgram(csvArgs, simulator_->PortMap());
  EXPECT_EQ(csv.status, 3);
  EXPECT_EQ(
      csv.out,
      "port,device,status,address,kind,name,date,maker,result,text,usb_vid,usb_pid,usb_serial,usb_manufacturer,"
      "usb_product,usb_driver,usb_path,usb_latency_timer_ms,findings,"
      "quality_asked,quality_answered,quality_bad_frames,quality_silent,first_byte_ms_median,first_byte_ms_p95,reply_"
      "end_ms_median,reply_end_ms_p95\n"
      "COM1," +
          com1 + ",searched,,port,,,,,\"" + kBadFrameAt12 + "\",,,,,,,,,bad-frames-at,,,,,,,,\n" + "COM1," + com1 +
          ",searched,5,instrument,ВАРНИСТ ЗРН-101,15.03.03,\"НПП \"\"ВЕЛТРА\"\"\",,,,,,,,,,,bad-frames-at,,,,,,,,\n" +
          "COM1," + com1 + ",searched,9,error,,,,2,Прибор не готов к обмену данными,,,,,,,,,bad-frames-at,,,,,,,,\n" +
          "COM1," + com1 + ",searched,12,error,,,,257,Ошибка контрольной суммы,,,,,,,,,bad-frames-at,,,,,,,,\n" +
          "COM2," + com2 + ",searched,1,instrument,ВАРНИСТ ПВТ-205,15.03.04,PLANT-7,,,,,,,,,,,,,,,,,,,\n" + "COM2," +
          com2 + ",searched,3,error,,,,255,Прибор неисправен.,,,,,,,,,,,,,,,,,\n" + "COM3," + com3 +
          ",searched,,port,,,,,\"" + kSilentLine + "\",,,,,,,,,silent-line,,,,,,,,\n");

  std::vector<std::string> jsonArgs = shortScan;
  jsonArgs.insert(jsonArgs.end(), {"--format", "json"});
  const ProgramRun json = RunScanProgram(jsonArgs, simulator_->PortMap());
  EXPECT_EQ(json.status, 3);
  Json document = Json::parse(json.out);
  ASSERT_TRUE(document["elapsed_ms"].is_number_integer());
  EXPECT_GT(document["elapsed_ms"].get<long long>(), 13 * 60);
  document.erase("elapsed_ms");
  EXPECT_EQ(document, Json::parse(R"({"program": "instrument-scan", "version": "1.2.1", "schema": 1, "ports": [
      {"port": "COM1", "device": ")" +
                                  com1 + R"(", "status": "searched",
       "instruments": [{"address": 5, "name": "ВАРНИСТ ЗРН-101", "date": "15.03.03", "maker": "НПП \"ВЕЛТРА\""}],
       "errors": [{"address": 9, "result": 2, "text": "Прибор не готов к обмену данными"},
                  {"address": 12, "result": 257, "text": "Ошибка контрольной суммы"}],
       "late_answers": [],
       "findings": [{"code": "bad-frames-at", "text": ")" +
                                  kBadFrameAt12 + R"(",
                     "evidence": {"addresses": [12], "bad_frames": 1, "answering": 3}}]},
      {"port": "COM2", "device": ")" +
                                  com2 + R"(", "status": "searched",
       "instruments": [{"address": 1, "name": "ВАРНИСТ ПВТ-205", "date": "15.03.04", "maker": "PLANT-7"}],
       "errors": [{"address": 3, "result": 255, "text": "Прибор неисправен."}],
       "late_answers": [], "findings": []},
      {"port": "COM3", "device": ")" +
                                  com3 + R"(", "status": "searched",
       "instruments": [], "errors": [], "late_answers": [],
       "findings": [{"code": "silent-line", "text": ")" +
                                  kSilentLine + R"(",
                     "evidence": {"requests": 13, "bytes_sent": 104}}]}],
      "problems": []})"))
      << json.out;
}

TEST_F(ScanProgramTest, ExitStatusSaysWhetherAnythingAnswered) {
  struct Case {
    const char* name;
    const char* scenario;
    bool holdCom1;            // another holder has COM1
    const char* portSetting;  // instead of the simulator's map, when given
    int status;
    const char* err;  // what stderr starts with
  } cases[] = {
      {.name = "an instrument",
       .scenario = "address 2 name X",
       .holdCom1 = false,
       .portSetting = nullptr,
       .status = 0,
       .err = ""},
      {.name = "only an error reply",
       .scenario = "address 2 error 3",
       .holdCom1 = false,
       .portSetting = nullptr,
       .status = 0,
       .err = ""},
      {.name = "nothing answered", .scenario = "", .holdCom1 = false, .portSetting = nullptr, .status = 1, .err = ""},
      {.name = "the only port is held",
       .scenario = "address 2 name X",
       .holdCom1 = true,
       .portSetting = nullptr,
       .status = 2,
       .err = "instrument-scan: COM1 ("},
      {.name = "the only port is absent",
       .scenario = "",
       .holdCom1 = false,
       .portSetting = "COM1=/dev/pts/no-such-port",
       .status = 2,
       .err = "instrument-scan: COM1 (/dev/pts/no-such-port) cannot be opened: there is no such device"},
      {.name = "no port at all",
       .scenario = "",
       .holdCom1 = false,
       .portSetting = "",
       .status = 2,
       .err = "instrument-scan: INSTRUMENT_SEARCH_PORTS names no port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Simulate(c.scenario));
    serial::OpenedTerminal holder;
    if (c.holdCom1) holder = serial::OpenTerminalExclusively(simulator_->PathOf(1), {}, "/dev");
    const ProgramRun run = RunScanProgram({"--addresses", "1-3", "--timeout", "50"},
                                          c.portSetting ? c.portSetting : simulator_->PortMap());
    if (holder.fd >= 0) serial::CloseTerminal(holder);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_THAT(run.err, StartsWith(c.err));
    EXPECT_THAT(run.out, HasSubstr("Searched "));
  }
}

// --list prints the ports as the map names them in each format and opens none: the simulated
// instrument hears nothing. A pseudo-terminal is no USB adapter, so it has no usb facts.
TEST_F(ScanProgramTest, ListPrintsThePortsWithoutSearchingThem) {
  ASSERT_TRUE(Simulate("address 2 name X"));
  const std::string device = simulator_->PathOf(1);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* portSetting;  // instead of the simulator's map, when given
    int status;
    std::string out;
  } cases[] = {
      {"table", {"--list"}, nullptr, 0, "COM1  " + device + "\n"},
      {"CSV",
       {"-l", "--format", "csv"},
       nullptr,
       0,
       "port,device,by_id,description,usb_vid,usb_pid,usb_serial,usb_manufacturer,usb_product,usb_driver,usb_path,"
       "usb_latency_timer_ms\nCOM1," +
           device + ",,,,,,,,,,\n"},
      {"JSON",
       {"--list", "--format", "json"},
       nullptr,
       0,
       Json{{"program", "instrument-scan"},
            {"version", "1.2.1"},
            {"schema", 1},
            {"ports", Json::array({Json{{"port", "COM1"}, {"device", device}}})}}
           .dump()},
      {"no port at all", {"--list"}, "", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = RunScanProgram(c.args, c.portSetting ? c.portSetting : simulator_->PortMap());
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.args.back() == "json") {
      EXPECT_EQ(Json::parse(run.out), Json::parse(c.out));
    } else {
      EXPECT_EQ(run.out, c.out);
    }
    EXPECT_EQ(run.err.find("INSTRUMENT_SEARCH_PORTS names no port") != std::string::npos, c.status != 0) << run.err;
  }
  EXPECT_THAT(simulator_->Requests(1), IsEmpty());
}

TEST_F(ScanProgramTest, DevicePathAndAddressRangesAskExactlyWhatWasNamed) {
  ASSERT_TRUE(Simulate("port 1\nport 2\naddress 9 error 2\n"));
  const std::string com2 = simulator_->PathOf(2);
  struct Case {
    const char* name;
    std::string portSetting;
    const char* port;  // the JSON "port" of the device
  } cases[] = {
      {"the map names the device", simulator_->PortMap(), "COM2"},
      {"no map names it", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = simulator_->Requests(2).size();
    const ProgramRun run = RunScanProgram(
        {"--port", com2, "--addresses", "1-3,9,200-201", "--timeout", "40", "--format", "json"}, c.portSetting);
    EXPECT_EQ(run.status, 0) << run.err;
    const Json document = Json::parse(run.out);
    ASSERT_EQ(document["ports"].size(), 1u);
    EXPECT_EQ(document["ports"][0]["port"], c.port ? Json(c.port) : Json(nullptr));
    EXPECT_EQ(document["ports"][0]["device"], com2);
    EXPECT_EQ(document["ports"][0]["errors"][0]["address"], 9);
    // One request to each named address, in order; COM1 is left alone.
    std::vector<int> asked;
    for (std::size_t i = before; i < simulator_->Requests(2).size(); ++i)
      asked.push_back(simulator_->Requests(2)[i][1]);
    EXPECT_THAT(asked, ElementsAre(1, 2, 3, 9, 200, 201));
  }
  EXPECT_THAT(simulator_->Requests(1), IsEmpty());
}

// --wait: a port named with --port that appears a second after the start (an adapter plugged
// in) is searched; without --wait, or when it never comes, it is absent; Ctrl-C while waiting
// stops the scan as usual.
TEST_F(ScanProgramTest, PortNamedWithWaitIsSearchedOnceItAppears) {
  ASSERT_TRUE(Simulate("port 1\naddress 5 name ZRN101 date 150303 maker VELTRA\n"));
  const std::filesystem::path link = std::filesystem::path(::testing::TempDir()) / "instrument-scan-plugged-in";
  struct Case {
    const char* name;
    std::vector<std::string> wait;
    bool appears;
    bool interrupt;
    int status;
    const char* portStatus;
  } cases[] = {
      {"it appears within the wait", {"--wait", "20"}, true, false, 0, "searched"},
      {"no wait", {}, true, false, 2, "absent"},
      {"it never appears", {"--wait", "1"}, false, false, 2, "absent"},
      {"Ctrl-C while waiting", {"--wait", "60"}, false, true, 130, "stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(link);
    std::vector<std::string> args = {"--port", link.string(), "--addresses", "5", "--format", "json"};
    args.insert(args.end(), c.wait.begin(), c.wait.end());
    const ProgramRun run = RunScanProgram(args, "", [&](pid_t program) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      if (c.appears) std::filesystem::create_symlink(simulator_->PathOf(1), link);
      if (c.interrupt) ::kill(program, SIGINT);
    });
    EXPECT_EQ(run.status, c.status) << run.err;
    const Json port = Json::parse(run.out)["ports"][0];
    EXPECT_EQ(port["status"], c.portStatus);
    if (c.status == 0) {
      EXPECT_EQ(port["instruments"][0]["name"], "ВАРНИСТ ЗРН-101");
    }
  }
  std::filesystem::remove(link);
}

// Whether a pseudo-terminal still carries an exclusive mark (TIOCEXCL): on a pseudo-terminal
// whose far side stays open a mark outlives the process that set it.
bool IsMarkedExclusive(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);  // root opens a marked port
  int marked = 0;
  if (fd >= 0) ::ioctl(fd, TIOCGEXCL, &marked);
  if (fd >= 0) ::close(fd);
  return marked != 0;
}

TEST_F(ScanProgramTest, SignalStopsTheScanWithPartialResultsAndEveryPortClosed) {
  struct Case {
    int signalNumber;
    int status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signalNumber);
    ASSERT_TRUE(Simulate("port 1\npace instant\naddress 0 name ZRN101 date 150303 maker VELTRA\nport 2\n"));
    const ProgramRun run = RunScanProgram({"--format", "json"}, simulator_->PortMap(), [&](pid_t program) {
      simulator_->WaitForRequests(2, 3, std::chrono::seconds(10));
      ::kill(program, c.signalNumber);
    });
    EXPECT_EQ(run.status, c.status) << run.err;
    // Both ports closed as the program ended: another holder gets each at once, and no mark
    // is left behind.
    for (int com : {1, 2}) {
      const serial::OpenedTerminal again = serial::OpenTerminalExclusively(simulator_->PathOf(com), {}, "/dev");
      EXPECT_GE(again.fd, 0) << "COM" << com << " still held";
      if (again.fd >= 0) serial::CloseTerminal(again);
      EXPECT_FALSE(IsMarkedExclusive(simulator_->PathOf(com))) << "COM" << com;
    }
    const Json document = Json::parse(run.out);
    ASSERT_EQ(document["ports"].size(), 2u);
    for (const Json& port : document["ports"]) {
      EXPECT_EQ(port["status"], "stopped");
      EXPECT_THAT(port["reason"].get<std::string>(), HasSubstr("stopped after"));
    }
    EXPECT_EQ(document["ports"][0]["instruments"][0]["name"], "ВАРНИСТ ЗРН-101");
    EXPECT_THAT(run.err, HasSubstr("instrument-scan: COM2 (" + simulator_->PathOf(2) + ") stopped after "));
  }
}

// Whether the process has ended (a zombie until its parent waits for it) within `limit`; when
// not, it is killed, so that a test that finds it hanging fails instead of waiting for ever.
bool EndsWithin(pid_t program, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream stat("/proc/" + std::to_string(program) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos || text.compare(nameEnd, 4, ") Z ") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(program, SIGKILL);
  return false;
}

// The environment that makes the program's open of `path` never return (blocked_open.cpp).
std::vector<std::string> OpenNeverReturns(const std::string& path) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // The preloaded library comes before the sanitizer's runtime, which is fine for it.
  const std::string asan =
      std::string(sanitizer ? sanitizer : "") + (sanitizer ? ":" : "") + "verify_asan_link_order=0";
  return {std::string("LD_PRELOAD=") + IS_BLOCKED_OPEN_LIBRARY, "IS_TEST_BLOCKED_OPEN=" + path, "ASAN_OPTIONS=" + asan};
}

// A second stop does not wait for the ports: it writes what they have gathered so far at once,
// complete in its format, with every unfinished port stopped, lifts the marks and ends the
// program with the first stop's status. Distinct signals never merge, so SIGHUP and SIGINT
// sent together are two stops (taken in the order of their numbers when both wait, so they are
// sent in that order). One of a kind is taken again once the first was taken: a port
// whose open never returns keeps the program from ending after the first Ctrl-C, so the presses
// go on until one lands as the second.
TEST_F(ScanProgramTest, SecondStopWritesWhatWasGatheredAndEndsWithTheFirstStatus) {
  struct Case {
    const char* name;
    std::vector<int> signals;  // sent one right after the other
    bool pressedAgain;         // then the last one again every 10 ms, for two seconds
    bool openNeverReturns;     // COM2's open never returns
    int status;
  } cases[] = {
      {"SIGHUP and SIGINT together", {SIGHUP, SIGINT}, false, false, 129},
      {"SIGINT and SIGTERM together, COM2 blocked in its open", {SIGINT, SIGTERM}, false, true, 130},
      {"Ctrl-C again once the first was taken, COM2 blocked in its open", {SIGINT}, true, true, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Simulate("port 1\npace instant\naddress 0 name ZRN101 date 150303 maker VELTRA\nport 2\n"));
    const std::vector<std::string> environment =
        c.openNeverReturns ? OpenNeverReturns(simulator_->PathOf(2)) : std::vector<std::string>{};
    bool ended = false;
    // A minute for each silent address: the ports are in the middle of a read when the stops come.
    const ProgramRun run = RunScanProgram(
        {"--timeout", "60000", "--echo", "off", "--format", "json"}, simulator_->PortMap(),
        [&](pid_t program) {
          simulator_->WaitForRequests(1, 4, std::chrono::seconds(10));
          for (const int signalNumber : c.signals) ::kill(program, signalNumber);
          for (int press = 0; c.pressedAgain && press < 200; ++press) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::kill(program, c.signals.back());
          }
          ended = EndsWithin(program, std::chrono::seconds(10));
        },
        false, "", environment);
    EXPECT_TRUE(ended) << "the program waited for its ports";
    EXPECT_EQ(run.status, c.status) << run.err;
    ASSERT_TRUE(Json::accept(run.out)) << "standard output: " << run.out;
    const Json document = Json::parse(run.out);
    ASSERT_EQ(document["ports"].size(), 2u);
    EXPECT_EQ(document["ports"][0]["status"], "stopped");
    EXPECT_EQ(document["ports"][0]["instruments"][0]["name"], "ВАРНИСТ ЗРН-101");
    EXPECT_EQ(document["ports"][1]["status"], "stopped");
    EXPECT_THAT(run.err, HasSubstr("instrument-scan: COM2 (" + simulator_->PathOf(2) + ") stopped after 0 of 256"));
    for (int com : {1, 2}) EXPECT_FALSE(IsMarkedExclusive(simulator_->PathOf(com))) << "COM" << com;
  }
}

// A tmux server of the test's own, without any configuration file; ended with the object.
class TmuxServer {
 public:
  TmuxServer() {
    std::string pattern = ::testing::TempDir() + "/scan-tmux-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~TmuxServer() {
    Run({"kill-server"});
    std::filesystem::remove_all(folder_);
  }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  // tmux with `args`; true when it succeeded.
  bool Run(const std::vector<std::string>& args) const {
    const std::string socket = (folder_ / "tmux").string();
    std::vector<const char*> argv = {"tmux", "-f", "/dev/null", "-S", socket.c_str()};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::execvp(argv[0], const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  std::filesystem::path folder_;
};

// The text of `file` once it holds a whole JSON document, or what it held after `limit`.
std::string WholeJsonIn(const std::filesystem::path& file, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string text;
  do {
    std::ifstream in(file);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (Json::accept(text)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return text;
}

// The terminal closed under a scan whose results go to a file: the shell in it passes its
// SIGHUP on to the scan, and the kernel sends the scan another as the shell ends, either of
// which may come while the other is taken. Whichever way they come, the file holds the whole
// document. Several rounds, since the two come at a moment of their own.
TEST_F(ScanProgramTest, TerminalClosedUnderTheScanLeavesTheWholeResultsInTheFile) {
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(Simulate("pace instant\naddress 0 name ZRN101 date 150303 maker VELTRA\n"));
    const TmuxServer tmux;
    const std::filesystem::path found = tmux.Folder() / "found.json";
    ASSERT_TRUE(tmux.Run({"new-session", "-d", "-x", "80", "-y", "24", "env HISTFILE= bash --norc --noprofile -i"}))
        << "tmux did not start (scripts/setup test installs it)";
    const std::string command = "INSTRUMENT_SEARCH_PORTS='" + simulator_->PortMap() + "' " + IS_SCAN_PROGRAM +
                                " --timeout 60000 --echo off --format json > " + found.string();
    ASSERT_TRUE(tmux.Run({"send-keys", "-l", command}));
    ASSERT_TRUE(tmux.Run({"send-keys", "Enter"}));
    ASSERT_TRUE(simulator_->WaitForRequests(1, 4, std::chrono::seconds(20))) << "the scan did not start";
    ASSERT_TRUE(tmux.Run({"kill-server"}));

    const std::string text = WholeJsonIn(found, std::chrono::seconds(15));
    ASSERT_TRUE(Json::accept(text)) << "the file holds: " << text;
    const Json document = Json::parse(text);
    ASSERT_EQ(document["ports"].size(), 1u);
    EXPECT_EQ(document["ports"][0]["status"], "stopped");
    EXPECT_EQ(document["ports"][0]["instruments"][0]["name"], "ВАРНИСТ ЗРН-101");
  }
}

TEST_F(ScanProgramTest, StopDuringAMinuteLongReadEndsWithinASecond) {
  ASSERT_TRUE(Simulate("port 1\n"));
  std::chrono::steady_clock::time_point signalled;
  const ProgramRun run =
      RunScanProgram({"--timeout", "60000", "--format", "json"}, simulator_->PortMap(), [&](pid_t program) {
        simulator_->WaitForRequests(1, 1, std::chrono::seconds(10));
        signalled = std::chrono::steady_clock::now();
        ::kill(program, SIGTERM);
      });
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(1));
  EXPECT_EQ(run.status, 143);
  EXPECT_EQ(Json::parse(run.out)["ports"][0]["status"], "stopped");
}

// Results that could not be written are no success: one line says why, and the status is 2.
TEST_F(ScanProgramTest, ResultsThatCannotBeWrittenAreAnError) {
  ASSERT_TRUE(Simulate("address 1 error 4\n"));
  struct Case {
    const char* name;
    const char* redirection;
    const char* reason;
  } cases[] = {
      {"a full device", "> /dev/full", "No space left on device"},
      {"a pipe nobody reads", "| true", "Broken pipe"},
  };
  const std::string errors = ::testing::TempDir() + "/scan-write-errors";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string command = "set -o pipefail; INSTRUMENT_SEARCH_PORTS='" + simulator_->PortMap() + "' '" +
                                IS_SCAN_PROGRAM + "' --addresses 0-2 2> '" + errors + "' " + c.redirection;
    const int waited = std::system(("bash -c \"" + command + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(waited));
    EXPECT_EQ(WEXITSTATUS(waited), 2);
    std::ifstream written(errors);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              std::string("instrument-scan: the results could not be written to standard output: ") + c.reason + "\n");
  }
}

// Output of the program run on a new terminal (standard output and error both on it), as a
// user at a terminal sees it.
std::string OnATerminal(const std::string& command) {
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string seen;
  char chunk[4096];
  for (ssize_t n; (n = ::read(master, chunk, sizeof chunk)) > 0;) seen.append(chunk, static_cast<std::size_t>(n));
  ::close(master);
  ::waitpid(child, nullptr, 0);
  return seen;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A port that could not be searched says why once on a terminal that shows both the table and
// standard error; split apart, each stream carries it. The map's advice (plug in an adapter)
// is only for ports taken from the map.
TEST_F(ScanProgramTest, ReasonsAndAdviceAreSaidOnceWhereTheyApply) {
  const std::string program = std::string("'") + IS_SCAN_PROGRAM + "' --addresses 1 --port /dev/pts/no-such-port";
  const std::string reason = "/dev/pts/no-such-port cannot be opened";
  const std::string seen = OnATerminal("env -u INSTRUMENT_SEARCH_PORTS " + program);
  EXPECT_EQ(CountOf(seen, reason), 1u) << seen;
  EXPECT_EQ(CountOf(seen, "no serial port found"), 0u) << seen;
  const ProgramRun split = RunScanProgram({"--addresses", "1", "--port", "/dev/pts/no-such-port"}, "");
  EXPECT_EQ(CountOf(split.out, reason), 1u);
  EXPECT_EQ(CountOf(split.err, reason), 1u);
}

// As root no open is refused, so the program runs as nobody; a new pseudo-terminal is root's,
// group tty, mode 0620. The reason is the serial layer's explanation, as the window prints it.
TEST_F(ScanProgramTest, PortWithoutPermissionIsDeniedWithTheWindowsExplanation) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as nobody";
  ASSERT_TRUE(Simulate("port 1\naddress 1 name ZRN101\n"));
  const std::string path = simulator_->PathOf(1);
  const ProgramRun run =
      RunScanProgram({"--addresses", "1", "--format", "json"}, simulator_->PortMap(), nullptr, /*asNobody=*/true);
  serial::OpenedTerminal refused;
  refused.failure = serial::OpenFailure::kDenied;
  refused.error = EACCES;
  const std::string explanation =
      "instrument-scan: " +
      serial::ExplainOpenFailure(1, path, refused, serial::ExamineNode(path), serial::Mapping::kNamedByUser);
  EXPECT_EQ(run.status, 2);
  const Json document = Json::parse(run.out);
  EXPECT_EQ(document["ports"][0]["status"], "denied");
  EXPECT_EQ(document["ports"][0]["reason"], explanation);
  EXPECT_THAT(explanation, HasSubstr("instrument-scan: COM1 (" + path + "): permission denied; "));
  EXPECT_EQ(run.err, explanation + "\n");
}

TEST_F(ScanProgramTest, LateAnswerIsNamedWithTheAdvice) {
  ASSERT_TRUE(Simulate("address 3 name ZRN101 delay 50\n"));
  const ProgramRun run = RunScanProgram({"--addresses", "2-5", "--timeout", "40"}, simulator_->PortMap());
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.out, HasSubstr("Answered late: COM1 address 3. They were asked again with a longer read; a longer "
                                 "--timeout saves asking twice.\n"));
  // The window's timing catches it.
  const ProgramRun patient = RunScanProgram({"--addresses", "2-5", "--format", "csv"}, simulator_->PortMap());
  EXPECT_THAT(patient.out, HasSubstr(",3,instrument,ВАРНИСТ ЗРН-101,"));
}

TEST_F(ScanProgramTest, ControlBytesOfANameNeverReachTheTerminal) {
  // "A", ESC [ 3 1 m (red), "B", BEL.
  ASSERT_TRUE(Simulate("address 4 name ZRN101 param 0 data 41 1B 5B 33 31 6D 42 07\n"));
  const ProgramRun run = RunScanProgram({"--addresses", "4", "--timeout", "40"}, simulator_->PortMap());
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.out, AllOf(HasSubstr("    4  A\\x1B[31mB\\x07  "), Not(HasSubstr("\x1b")), Not(HasSubstr("\x07"))));
}

// "ZRN", a zero byte, "12": the name keeps the model number's bytes 10..12 as they came, and
// the window shows "ВАРНИСТ ЗРН-12"; so does every format.
TEST_F(ScanProgramTest, ZeroByteOfANameIsLeftOutInEveryFormat) {
  ASSERT_TRUE(Simulate("address 4 date 150303 maker VELTRA param 0 data 5A 52 4E 00 31 32\n"));
  const struct Case {
    const char* format;
    std::string shown;
  } cases[] = {
      {.format = "table", .shown = "    4  ВАРНИСТ ЗРН-12  15.03.03  НПП \"ВЕЛТРА\"\n"},
      {.format = "json", .shown = R"("name": "ВАРНИСТ ЗРН-12",)"},
      {.format = "csv", .shown = ",4,instrument,ВАРНИСТ ЗРН-12,15.03.03,\"НПП \"\"ВЕЛТРА\"\"\",,,,,,,,,,,,,,,,,,,\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const ProgramRun run =
        RunScanProgram({"--addresses", "4", "--timeout", "40", "--format", c.format}, simulator_->PortMap());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, AllOf(HasSubstr(c.shown), Not(HasSubstr(std::string(1, '\0'))), Not(HasSubstr("\\u0000")),
                               Not(HasSubstr("\\x00"))));
  }
}

// The port that echoes says so in the table's heading and in its JSON; the other port's
// document is as it always was.
TEST_F(ScanProgramTest, EchoingPortIsNamedAsOne) {
  ASSERT_TRUE(Simulate("port 1\necho\naddress 1 name ZRN101 date 150303 maker VELTRA\nport 2\naddress 1 error 2\n"));
  const std::vector<std::string> scan = {"--addresses", "0-2", "--timeout", "60"};
  const ProgramRun table = RunScanProgram(scan, simulator_->PortMap());
  EXPECT_EQ(table.status, 0);
  EXPECT_THAT(table.out, AllOf(HasSubstr("COM1  " + simulator_->PathOf(1) + "  searched  (line echoes)\n"),
                               HasSubstr("COM2  " + simulator_->PathOf(2) + "  searched\n")));

  std::vector<std::string> jsonArgs = scan;
  jsonArgs.insert(jsonArgs.end(), {"--format", "json"});
  const ProgramRun json = RunScanProgram(jsonArgs, simulator_->PortMap());
  EXPECT_EQ(json.status, 0);
  const Json document = Json::parse(json.out);
  ASSERT_EQ(document["ports"].size(), 2u);
  EXPECT_EQ(document["ports"][0]["echo"], true);
  EXPECT_EQ(document["ports"][0]["instruments"].size(), 1u);
  EXPECT_FALSE(document["ports"][1].contains("echo"));
  EXPECT_EQ(document["ports"][1]["errors"].size(), 1u);
}

// One silent address on an echoing line: --echo auto cannot tell an echo from an instrument
// that replies with the request itself, so it says so on standard error and in the port's
// JSON, and lists no instrument made of the request's bytes.
TEST_F(ScanProgramTest, SingleAddressWhoseEchoCannotBeToldIsNoInstrument) {
  ASSERT_TRUE(Simulate("echo\n"));
  const ProgramRun run = RunScanProgram({"--addresses", "5", "--format", "json"}, simulator_->PortMap());
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr("instrument-scan: warning: COM1 (" + simulator_->PathOf(1) +
                                 "): whether the line echoes cannot be told from address 5 alone"));
  const Json document = Json::parse(run.out);
  EXPECT_EQ(document["ports"][0]["status"], "searched");
  EXPECT_EQ(document["ports"][0]["instruments"].size(), 0u);
  EXPECT_EQ(document["ports"][0]["echo_undecided"], true);
  EXPECT_FALSE(document["ports"][0].contains("reason"));
  const ProgramRun table = RunScanProgram({"--addresses", "5"}, simulator_->PortMap());
  EXPECT_THAT(table.out, HasSubstr("COM1  " + simulator_->PathOf(1) + "  searched  (echo undecided)\n"));
}

TEST_F(ScanProgramTest, MalformedOptionsExitWithUsageStatus) {
  const char* const cases[][2] = {
      {"--addresses", "1-300"}, {"--timeout", "soon"}, {"--format", "xml"},
      {"--port", "ttyUSB0"},    {"--bogus", "1"},      {"--echo", "yes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    const ProgramRun run = RunScanProgram({c[0], c[1]}, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, StartsWith("instrument-scan: "));
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
