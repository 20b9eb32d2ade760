// Who may have a port, as the window's exchange opens it (CreateFileA .. CloseHandle) over real
// pseudo-terminals: a program that merely has it open holds it, the line's far end does not;
// the program's own terminal and the terminals that are no serial line are never opened; a
// stale exclusive mark is taken over by root and explained to others; the line's settings are
// put back at close.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/platform/posix_serial/serial_pty.h"
#include "tests/support/port_holder.h"

namespace {

using serial_test::OpenCom1;
using serial_test::PtyTest;
using ::testing::HasSubstr;
using ::testing::Not;

struct ChildRun {
  int status = -1;  // the child's exit status; -1 when it did not exit
  std::string err;  // what it wrote on standard error
};

// Runs `body` in a forked child whose standard error goes to a pipe; the child exits with what
// `body` returns.
ChildRun RunInChild(const std::function<int()>& body) {
  int errors[2];
  if (::pipe(errors) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(errors[1], STDERR_FILENO);
    ::close(errors[0]);
    ::close(errors[1]);
    ::_exit(body());
  }
  ::close(errors[1]);
  ChildRun run;
  char buffer[512];
  for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;)
    run.err.append(buffer, static_cast<std::size_t>(n));
  ::close(errors[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

// An exchange's open, set-up and close, as the window makes it: 0 when the port did not open.
int OneExchange() {
  const HANDLE port = OpenCom1();
  if (port == INVALID_HANDLE_VALUE) return 0;
  DCB line = serial_test::LineOf9600();
  SetCommState(port, &line);
  CloseHandle(port);
  return 1;
}

// A descriptor of the line kept by the test, which is the line's far end anyway, to read and
// set the terminal's settings as another program left them.
class LineSettings {
 public:
  explicit LineSettings(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~LineSettings() {
    if (fd_ >= 0) ::close(fd_);
  }
  LineSettings(const LineSettings&) = delete;
  LineSettings& operator=(const LineSettings&) = delete;

  // 19200 baud, line editing and echo on: as a terminal program or a login leaves a line.
  void SetCooked19200() const {
    termios line{};
    ASSERT_EQ(::tcgetattr(fd_, &line), 0);
    line.c_lflag |= ICANON | ECHO;
    line.c_iflag |= ICRNL;
    cfsetispeed(&line, B19200);
    cfsetospeed(&line, B19200);
    ASSERT_EQ(::tcsetattr(fd_, TCSANOW, &line), 0);
  }
  bool StillCooked19200() const {
    termios line{};
    return ::tcgetattr(fd_, &line) == 0 && cfgetospeed(&line) == B19200 && cfgetispeed(&line) == B19200 &&
           (line.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO) && (line.c_iflag & ICRNL) != 0;
  }

 private:
  int fd_;
};

// `cat` (a program that opens the port without any lock) holds it; while it reads, every open
// is refused and says who it is; once it ends the port opens again.
TEST_F(PtyTest, ProgramThatOnlyHasThePortOpenHoldsIt) {
  test_support::CatOnPort cat(path_);
  ASSERT_TRUE(cat.Holding());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(OpenCom1(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenCom1(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "instrument-search: COM1 (" + path_ + ") is held by another program (cat, PID " +
                std::to_string(cat.Pid()) + "); close that program, then search again\n");
  cat.End();
  const HANDLE port = OpenCom1();
  EXPECT_NE(port, INVALID_HANDLE_VALUE);
  if (port != INVALID_HANDLE_VALUE) CloseHandle(port);
}

// The window opens the port for every exchange, and between two of them the node's watch stands
// in for the look through every process: a program that opens the port after one exchange,
// through its node or a symlink to it, still makes the next one busy.
TEST_F(PtyTest, ProgramThatOpensThePortBetweenTwoExchangesMakesTheNextBusy) {
  const std::filesystem::path link = ::testing::TempDir() + "/port-link-" + std::to_string(::getpid());
  std::filesystem::remove(link);
  std::filesystem::create_symlink(path_, link);
  for (const std::string& through : {path_, link.string()}) {
    SCOPED_TRACE(through);
    MapPorts("COM1=" + path_);
    ASSERT_EQ(OneExchange(), 1);
    test_support::CatOnPort cat(through);
    ASSERT_TRUE(cat.Holding());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(OneExchange(), 0);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                HasSubstr("is held by another program (cat, PID " + std::to_string(cat.Pid()) + ")"));
    cat.End();
    EXPECT_EQ(OneExchange(), 1);
  }
  std::filesystem::remove(link);
}

// A descriptor handed to a child opens nothing, so the node's watch sees nothing (nor does it
// see an open through a second node made with mknod, which a pseudo-terminal refuses with EIO):
// the full look made beside the exchanges once the interval has passed finds the child, and an
// exchange soon after is busy. The bound is generous: the machine is shared.
TEST_F(PtyTest, ProcessHandedTheDescriptorIsFoundWithinTheInterval) {
  std::unique_ptr<serial::Backend> backend = serial::MakePosixBackend(
      {.lockDirectories = {lockDir_}, .fullHolderLookInterval = std::chrono::milliseconds(200)});
  serial::InstallBackend(backend.get());
  backend_ = std::move(backend);
  MapPorts("COM1=" + path_);
  ASSERT_EQ(OneExchange(), 1);
  const int handed = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(handed, 0);
  ASSERT_EQ(OneExchange(), 1) << "a descriptor of this process's own is no other holder";
  const pid_t child = ::fork();
  if (child == 0) {
    // Keeps the handed descriptor alone: the line's far end, inherited too, would make it no holder.
    if (handed > STDERR_FILENO + 1) ::close_range(STDERR_FILENO + 1, handed - 1, 0);
    ::close_range(handed + 1, ~0U, 0);
    ::pause();
    ::_exit(0);
  }
  ::close(handed);
  ::testing::internal::CaptureStderr();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool busy = false;
  while (!busy && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    busy = OneExchange() == 0;
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(busy);
  EXPECT_THAT(said, HasSubstr("is held by another program (serial_posix_te, PID " + std::to_string(child) + ")"));
}

// A process that owns a pseudo-terminal (its master, and a descriptor of its slave kept open,
// as instrument-sim does) is the line's far end: its line is searched.
TEST_F(PtyTest, FarEndOfALineInAnotherProcessIsNoHolder) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t farEnd = ::fork();
  if (farEnd == 0) {
    ::close(report[0]);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    const bool ready = master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0;
    const std::string slave = ready ? ::ptsname(master) : "";
    if (!ready || ::open(slave.c_str(), O_RDWR | O_NOCTTY) < 0) ::_exit(1);
    if (::write(report[1], slave.c_str(), slave.size() + 1) > 0) ::pause();
    ::_exit(0);
  }
  ::close(report[1]);
  char name[128] = {};
  const bool started = ::read(report[0], name, sizeof name - 1) > 0;
  ::close(report[0]);
  ASSERT_TRUE(started);
  MapPorts(std::string("COM1=") + name);

  const HANDLE port = OpenCom1();
  EXPECT_NE(port, INVALID_HANDLE_VALUE);
  if (port != INVALID_HANDLE_VALUE) CloseHandle(port);
  ::kill(farEnd, SIGKILL);
  ::waitpid(farEnd, nullptr, 0);
}

struct OwnTerminalCase {
  const char* name;
  bool controlling;    // the child makes the line its controlling terminal
  bool standardInput;  // the child reads from the line
  const char* mapped;  // what COM1 names; null: the line's own path
};

const OwnTerminalCase kOwnTerminals[] = {
    {.name = "the controlling terminal", .controlling = true, .standardInput = false, .mapped = nullptr},
    {.name = "a terminal on standard input only", .controlling = false, .standardInput = true, .mapped = nullptr},
    {.name = "/dev/tty, which stands for the controlling terminal",
     .controlling = true,
     .standardInput = false,
     .mapped = "/dev/tty"},
};

// INSTRUMENT_SEARCH_PORTS=COM1=$(tty): the exchange must not set the user's own terminal to
// 9600 baud raw (with signals off and keystrokes eaten). It is never opened at all.
TEST_F(PtyTest, ProgramsOwnTerminalIsNeverAPortAndKeepsItsSettings) {
  for (const OwnTerminalCase& c : kOwnTerminals) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(NewLine());
    const LineSettings settings(path_);
    settings.SetCooked19200();
    const std::string mapped = c.mapped ? c.mapped : path_;
    MapPorts("COM1=" + mapped);
    const ChildRun run = RunInChild([&] {
      if (::setsid() < 0) return 2;
      const int line = ::open(path_.c_str(), O_RDWR | (c.controlling ? 0 : O_NOCTTY));
      if (line < 0 || (c.standardInput && ::dup2(line, STDIN_FILENO) < 0)) return 2;
      return 10 + OneExchange();
    });
    EXPECT_EQ(run.status, 10) << "11: the port opened; 2: the child could not take the terminal";
    EXPECT_EQ(run.err, "instrument-search: COM1 (" + mapped +
                           ") is not searched: it is the terminal this program runs in, never a port, and its "
                           "settings stay as they are; check INSTRUMENT_SEARCH_PORTS\n");
    EXPECT_TRUE(settings.StillCooked19200());
  }
}

// The console would be left at 9600 raw, and /dev/ptmx makes a new pseudo-terminal that
// nothing answers on; a symlink does not hide them. (The console itself is never opened in a
// test, not even by mistake: its number is checked in the unit tests.)
TEST_F(PtyTest, TerminalsThatAreNoSerialLineAreRefusedByTheirNumber) {
  const std::filesystem::path link = ::testing::TempDir() + "/ptmx-link";
  std::filesystem::remove(link);
  std::filesystem::create_symlink("/dev/ptmx", link);
  for (const std::string& path : {std::string("/dev/ptmx"), link.string()}) {
    SCOPED_TRACE(path);
    MapPorts("COM1=" + path);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(OpenCom1(), INVALID_HANDLE_VALUE);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                HasSubstr("COM1 (" + path + ") is not searched: it is the pseudo-terminal multiplexer (/dev/ptmx)"));
  }
  std::filesystem::remove(link);

  MapPorts("COM1=/dev/tty");
  const ChildRun withoutTerminal = RunInChild([] { return ::setsid() < 0 ? 2 : 10 + OneExchange(); });
  EXPECT_EQ(withoutTerminal.status, 10);
  EXPECT_THAT(withoutTerminal.err, HasSubstr("COM1 (/dev/tty) is not searched: /dev/tty stands for the controlling "
                                             "terminal of the program that opens it, and this program has none"));
}

// A scan killed by SIGKILL leaves exclusive mode on a pseudo-terminal whose far end stays
// open. No process holds the port then: root takes it over (and lifts the mark at close), and
// anyone else is told the mark is stale and who can clear it.
TEST_F(PtyTest, StaleExclusiveMarkIsExplainedToOthersAndTakenOverByRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a child as nobody";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  const auto exchangeAsNobody = [&] {
    return RunInChild([&] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return 2;
      return 10 + OneExchange();
    });
  };
  const ChildRun killed = RunInChild([] {
    const HANDLE port = OpenCom1();
    if (port == INVALID_HANDLE_VALUE) return 2;
    ::kill(::getpid(), SIGKILL);
    return 3;
  });
  ASSERT_EQ(killed.status, -1) << "the holder should have died of SIGKILL";

  const ChildRun refused = exchangeAsNobody();
  EXPECT_EQ(refused.status, 10);
  EXPECT_THAT(refused.err, HasSubstr("instrument-search: COM1 (" + path_ +
                                     ") cannot be opened: it is in exclusive mode (TIOCEXCL), but no program this "
                                     "user can see holds it: unless another user's program does, the mark is stale"));
  EXPECT_THAT(refused.err, HasSubstr("root can clear it by running instrument-search as root once"));

  EXPECT_EQ(OneExchange(), 1) << "root takes the stale mark over";
  EXPECT_EQ(exchangeAsNobody().status, 11) << "and lifts it at close";
}

// A terminal program that left the line at 19200 baud with line editing finds it so again
// after the search's exchanges.
TEST_F(PtyTest, LineSettingsThePortHadAreBackAfterAnExchange) {
  const LineSettings settings(path_);
  settings.SetCooked19200();
  ASSERT_EQ(OneExchange(), 1);
  EXPECT_TRUE(settings.StillCooked19200());
}

// A path is whatever the user typed: an escape sequence in it reaches standard error as text.
TEST_F(PtyTest, ControlCharactersOfAPathNeverReachStandardError) {
  MapPorts("COM1=/nonexistent/\x1b[31mred\x07");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(OpenCom1(), INVALID_HANDLE_VALUE);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "instrument-search: COM1 (/nonexistent/\\x1B[31mred\\x07) cannot be opened: there is no such device (No "
            "such file or directory); check INSTRUMENT_SEARCH_PORTS\n");
  EXPECT_THAT(said, Not(HasSubstr("\x1b")));
}

}  // namespace
