// instrument-scan and the ports it must leave alone: one that another program has open, the
// terminal it was started in, and one whose exclusive mark a killed scan left behind.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/scan/program_run.h"
#include "tests/scan/scan_fixture.h"
#include "tests/support/port_holder.h"

namespace {

using scan_test::ProgramRun;
using scan_test::RunScanProgram;
using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;

using ScanPortHoldersTest = scan_test::ScanFixture;

// A `cat` of COM1 shares nothing with the scan: COM1 is busy and named, COM2 (whose far end, the
// simulator, keeps its slave open too) is searched.
TEST_F(ScanPortHoldersTest, PortAnotherProgramHasOpenIsBusyAndNamed) {
  ASSERT_TRUE(Simulate("port 1\naddress 5 name ZRN101\nport 2\naddress 5 name ZRN101\n"));
  test_support::CatOnPort cat(simulator_->PathOf(1));
  ASSERT_TRUE(cat.Holding());
  const ProgramRun run = RunScanProgram({"--addresses", "5", "--format", "json"}, simulator_->PortMap());
  const std::string reason = "instrument-scan: COM1 (" + simulator_->PathOf(1) +
                             ") is held by another program (cat, PID " + std::to_string(cat.Pid()) +
                             "); close that program, then search again";
  EXPECT_EQ(run.err, reason + "\n");
  const Json document = Json::parse(run.out);
  EXPECT_EQ(document["ports"][0]["status"], "busy");
  EXPECT_EQ(document["ports"][0]["reason"], reason);
  EXPECT_EQ(document["ports"][1]["status"], "searched");
  EXPECT_EQ(document["ports"][1]["instruments"].size(), 1u);
  EXPECT_TRUE(simulator_->Requests(1).empty()) << "nothing reached the line cat reads";
}

// Two COM names of the map that lead to one device: the scan is no other program holding it.
// It searches the device once, under the first name, and says why the second has no row.
TEST_F(ScanPortHoldersTest, DeviceTheMapNamesTwiceIsSearchedOnce) {
  ASSERT_TRUE(Simulate("pace instant\naddress 5 name ZRN101 date 150303 maker VELTRA\n"));
  const std::string path = simulator_->PathOf(1);
  const ProgramRun run =
      RunScanProgram({"--addresses", "5", "--format", "json"}, "COM1=" + path + " COM2=" + path + " COM3=" + path);
  EXPECT_EQ(run.status, 0) << run.err;
  const Json document = Json::parse(run.out);
  ASSERT_EQ(document["ports"].size(), 1u) << run.out;
  EXPECT_EQ(document["ports"][0]["port"], "COM1");
  EXPECT_EQ(document["ports"][0]["status"], "searched");
  EXPECT_EQ(run.err, "instrument-scan: warning: COM2 (" + path + ") leads to the same device as COM1 (" + path +
                         "); it is searched once, as COM1\n"
                         "instrument-scan: warning: COM3 (" +
                         path + ") leads to the same device as COM1 (" + path + "); it is searched once, as COM1\n");
  EXPECT_EQ(simulator_->Requests(1).size(), 4u) << "name, date and maker asked once, the name once more at the end";
}

// A pseudo-terminal standing for the user's own: the program is started in it.
class UsersTerminal {
 public:
  UsersTerminal() {
    char name[128] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    path_ = name;
    termios line{};
    ::tcgetattr(slave_, &line);
    line.c_lflag |= ICANON | ECHO | ISIG;
    cfsetispeed(&line, B19200);
    cfsetospeed(&line, B19200);
    ::tcsetattr(slave_, TCSANOW, &line);
  }
  ~UsersTerminal() {
    ::close(master_);
    ::close(slave_);
  }
  UsersTerminal(const UsersTerminal&) = delete;
  UsersTerminal& operator=(const UsersTerminal&) = delete;

  const std::string& Path() const { return path_; }
  bool StillAsTheUserLeftIt() const {
    termios line{};
    return ::tcgetattr(slave_, &line) == 0 && cfgetospeed(&line) == B19200 &&
           (line.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

// instrument-scan -p $(tty) or -p /dev/tty: never 9600 raw with Ctrl+C dead on the user's
// screen; both are refused and the terminal keeps its settings.
TEST_F(ScanPortHoldersTest, TerminalTheProgramRunsInIsNeverSearched) {
  const UsersTerminal terminal;
  ASSERT_FALSE(terminal.Path().empty());
  const ProgramRun run = RunScanProgram({"--port", terminal.Path(), "--port", "/dev/tty", "--format", "json"}, "",
                                        nullptr, false, terminal.Path());
  const Json document = Json::parse(run.out);
  ASSERT_EQ(document["ports"].size(), 2u) << run.err;
  for (const Json& port : document["ports"]) {
    SCOPED_TRACE(port["device"].get<std::string>());
    EXPECT_EQ(port["status"], "busy");
    EXPECT_EQ(port["reason"], "instrument-scan: " + port["device"].get<std::string>() +
                                  " is not searched: it is the terminal this program runs in, never a port, and its "
                                  "settings stay as they are");
  }
  EXPECT_TRUE(terminal.StillAsTheUserLeftIt());
}

// A scan killed by SIGKILL cannot lift its exclusive mark, and on a pseudo-terminal whose far
// end stays open the mark outlives it. A user without root is told it is stale and who can
// clear it; root searches the port and lifts the mark, after which everyone can again.
TEST_F(ScanPortHoldersTest, MarkOfAKilledScanIsStaleAndRootTakesThePortBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as nobody";
  ASSERT_TRUE(Simulate("pace instant\naddress 5 name ZRN101\n"));
  const std::string path = simulator_->PathOf(1);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const std::vector<std::string> oneAddress = {"--addresses", "5", "--format", "json"};
  RunScanProgram({"--addresses", "0-255"}, simulator_->PortMap(), [&](pid_t scan) {
    simulator_->WaitForRequests(1, 2, std::chrono::seconds(10));
    ::kill(scan, SIGKILL);
  });

  const ProgramRun refused = RunScanProgram(oneAddress, simulator_->PortMap(), nullptr, /*asNobody=*/true);
  const Json denied = Json::parse(refused.out);
  EXPECT_EQ(denied["ports"][0]["status"], "busy");
  EXPECT_THAT(denied["ports"][0]["reason"].get<std::string>(),
              HasSubstr("instrument-scan: COM1 (" + path +
                        ") cannot be opened: it is in exclusive mode (TIOCEXCL), but no program this user can see "
                        "holds it: unless another user's program does, the mark is stale"));
  EXPECT_THAT(refused.err, HasSubstr("root can clear it by running instrument-scan as root once"));

  for (const bool asNobody : {false, true}) {
    SCOPED_TRACE(asNobody ? "nobody, after root" : "root");
    const ProgramRun searched = RunScanProgram(oneAddress, simulator_->PortMap(), nullptr, asNobody);
    const Json document = Json::parse(searched.out);
    EXPECT_EQ(document["ports"][0]["status"], "searched") << searched.err;
    EXPECT_EQ(document["ports"][0]["instruments"].size(), 1u);
  }
}

// Another user's program that opens the port in exclusive mode (ModemManager's probe does) is
// hidden from a user without root, and its mark looks stale while it runs; --wait waits it out
// as it waits out any busy port.
TEST_F(ScanPortHoldersTest, WaitOutlastsAnExclusiveMarkWhoseHolderCannotBeSeen) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as nobody";
  ASSERT_TRUE(Simulate("pace instant\naddress 5 name ZRN101\n"));
  const std::string path = simulator_->PathOf(1);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const int holder = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);
  const ProgramRun run = RunScanProgram(
      {"--port", path, "--wait", "20", "--addresses", "5", "--format", "json"}, "",
      [&](pid_t) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ::ioctl(holder, TIOCNXCL);
        ::close(holder);
      },
      /*asNobody=*/true);
  const Json document = Json::parse(run.out);
  EXPECT_EQ(document["ports"][0]["status"], "searched") << run.err;
  EXPECT_EQ(document["ports"][0]["instruments"].size(), 1u);
}

// A path is whatever the user typed: an escape sequence in it reaches neither standard error nor
// the table raw, and the table does not escape the reason twice.
TEST_F(ScanPortHoldersTest, ControlCharactersOfAPathNeverReachTheTerminal) {
  const ProgramRun run = RunScanProgram({"--port", "/nonexistent/\x1b[31mred", "--addresses", "1"}, "");
  const std::string reason =
      "instrument-scan: /nonexistent/\\x1B[31mred cannot be opened: there is no such device (No such file or "
      "directory)";
  EXPECT_EQ(run.err, reason + "\n");
  EXPECT_THAT(run.out, HasSubstr("/nonexistent/\\x1B[31mred  absent\n    " + reason + "\n"));
  EXPECT_THAT(run.out, Not(HasSubstr("\x1b")));
}

}  // namespace
