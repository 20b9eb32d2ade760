// Opening COM ports over real pseudo-terminals: exclusive against other processes (root
// included), refused for a user without rights (with the explanation on standard error), the
// COM port map as rebuilt from INSTRUMENT_SEARCH_PORTS.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/platform/posix_serial/serial_pty.h"
#include "tests/support/fifo_rescue.h"

namespace {

using serial_test::OpenCom1;
using serial_test::PtyTest;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

enum class Holder {
  kThisProgram,       // flock and exclusive mode
  kLockingProgram,    // flock only, as picocom does
  kExclusiveProgram,  // exclusive mode only (TIOCEXCL), which does not stop root
  kUucpProgram,       // a UUCP lock file only, as minicom does
};
enum class Release { kLetsGo, kDies };

// A descriptor of the same terminal that takes no lock, to look at the terminal's state.
class Observer {
 public:
  explicit Observer(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)), openError_(fd_ < 0 ? errno : 0) {}
  ~Observer() {
    if (fd_ >= 0) ::close(fd_);
  }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // TIOCEXCL in force: other non-root openers are turned away (as this one was, if it is
  // not root).
  bool Exclusive() const {
    if (fd_ < 0) return openError_ == EBUSY;
    int exclusive = -1;
    return ::ioctl(fd_, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
  }

 private:
  int fd_;
  int openError_;
};

// Another process that holds the port until told to let go, or until it is killed.
class HoldingProcess {
 public:
  // `lockFile`: where a UUCP locker puts its lock.
  HoldingProcess(Holder holder, const std::string& path, const std::filesystem::path& lockFile) {
    int toParent[2];
    int toChild[2];
    if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      KeepOnly(toParent[1], toChild[0]);
      HoldUntilTold(holder, path, lockFile, toParent[1], toChild[0]);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    release_ = toChild[1];
    char held = 'n';
    holding_ = pid_ > 0 && ::read(toParent[0], &held, 1) == 1 && held == 'y';
    ::close(toParent[0]);
  }
  ~HoldingProcess() { End(Release::kDies); }
  HoldingProcess(const HoldingProcess&) = delete;
  HoldingProcess& operator=(const HoldingProcess&) = delete;

  bool Holding() const { return holding_; }
  pid_t Pid() const { return pid_; }

  void End(Release how) {
    if (pid_ <= 0) return;
    if (how == Release::kDies) ::kill(pid_, SIGKILL);
    ::close(release_);  // the child's read returns and it exits
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // In the child: a forked child inherits every descriptor of the test, the far end of the line
  // (its master side) too, which would make it the line's far end rather than a holder; a
  // program that holds a port has only the port.
  static void KeepOnly(int first, int second) {
    const auto low = static_cast<unsigned>(std::min(first, second));
    const auto high = static_cast<unsigned>(std::max(first, second));
    ::close_range(3, low - 1, 0);
    ::close_range(low + 1, high - 1, 0);
    ::close_range(high + 1, ~0U, 0);
  }

  // In the child: takes the port, says whether it could, waits for the word and lets go.
  [[noreturn]] static void HoldUntilTold(Holder holder, const std::string& path, const std::filesystem::path& lockFile,
                                         int report, int wait) {
    HANDLE port = INVALID_HANDLE_VALUE;
    int fd = -1;
    bool held = false;
    if (holder == Holder::kThisProgram) {
      port = OpenCom1();
      held = port != INVALID_HANDLE_VALUE;
    } else {
      held = holder != Holder::kUucpProgram || WriteUucpLock(lockFile);
      fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      held = held && fd >= 0 && TakeByHand(holder, fd);
    }
    const char answer = held ? 'y' : 'n';
    char ignored;
    if (::write(report, &answer, 1) == 1) (void)!::read(wait, &ignored, 1);
    if (port != INVALID_HANDLE_VALUE) CloseHandle(port);
    if (holder == Holder::kExclusiveProgram) ::ioctl(fd, TIOCNXCL);
    if (holder == Holder::kUucpProgram) std::filesystem::remove(lockFile);
    ::_exit(0);  // the descriptor of a program that holds it by hand closes here
  }

  static bool TakeByHand(Holder holder, int fd) {
    switch (holder) {
      case Holder::kLockingProgram:
        return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      case Holder::kExclusiveProgram:
        return ::ioctl(fd, TIOCEXCL) == 0;
      case Holder::kThisProgram:
      case Holder::kUucpProgram:
        break;
    }
    return true;
  }

  // The HDB form: the process number in ten characters, right-aligned, and a newline.
  static bool WriteUucpLock(const std::filesystem::path& lockFile) {
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
    std::ofstream(lockFile) << text;
    return std::filesystem::exists(lockFile);
  }

  pid_t pid_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

// "/dev/pts/3" -> "pts_3", as UUCP lock files name a device.
std::string LockNameOf(const std::string& path) {
  std::string name = std::filesystem::path(path).lexically_relative("/dev").string();
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

struct HoldCase {
  const char* name;
  Holder holder;
  Release release;
};

// A killed holder in exclusive mode leaves its mark on a pseudo-terminal; no process holds it
// then, and root (as the tests run) takes the port over.
const HoldCase kHoldCases[] = {
    {"this program in another process lets go", Holder::kThisProgram, Release::kLetsGo},
    {"this program in another process dies: its mark is stale", Holder::kThisProgram, Release::kDies},
    {"a terminal program holding an flock lets go", Holder::kLockingProgram, Release::kLetsGo},
    {"a terminal program holding an flock dies", Holder::kLockingProgram, Release::kDies},
    {"a program in exclusive mode lets go", Holder::kExclusiveProgram, Release::kLetsGo},
    {"a program in exclusive mode dies: its mark is stale", Holder::kExclusiveProgram, Release::kDies},
    {"a program with a UUCP lock file lets go", Holder::kUucpProgram, Release::kLetsGo},
    {"a program with a UUCP lock file dies: the lock is stale", Holder::kUucpProgram, Release::kDies},
};

// Both processes run as the same user, root on CI machines, whom exclusive mode alone does
// not stop: this program must see the holder itself, and leave its mark in place.
TEST_F(PtyTest, PortHeldByAnotherProcessIsRefusedUntilReleased) {
  for (const HoldCase& c : kHoldCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(NewLine());  // a fresh line: exclusive mode can outlive the last case's holder
    const std::filesystem::path lockFile = lockDir_ / ("LCK.." + LockNameOf(path_));
    HoldingProcess holder(c.holder, path_, lockFile);
    ASSERT_TRUE(holder.Holding());
    const bool markedByHolder = Observer(path_).Exclusive();

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(OpenCom1(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenCom1(), INVALID_HANDLE_VALUE);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string explanation = "COM1 (" + path_ + ") is held by another program (";
    EXPECT_THAT(said, HasSubstr(explanation));
    EXPECT_EQ(said.find(explanation), said.rfind(explanation)) << "explained once per round";
    const std::string pid = std::to_string(holder.Pid());
    EXPECT_THAT(said, HasSubstr(c.holder == Holder::kUucpProgram
                                    ? "(its lock file " + lockFile.string() + " names process " + pid + " ("
                                    : ", PID " + pid + "); close that program"));
    EXPECT_EQ(Observer(path_).Exclusive(), markedByHolder) << "the holder's exclusive mode stays as it was";

    holder.End(c.release);
    const HANDLE port = OpenCom1();
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    if (port != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(port));
    }
    EXPECT_FALSE(Observer(path_).Exclusive()) << "a stale mark is lifted with the port's close";
  }
}

// A FIFO under the port's lock name, which any user can make in /run/lock, is no lock: the
// window opens the port for every exchange without waiting on the FIFO, and says once a
// search that it ignores it.
TEST_F(PtyTest, FifoUnderTheLockNameIsNoLockAndIsNamedOnce) {
  ASSERT_TRUE(NewLine());
  const std::filesystem::path lockFile = lockDir_ / ("LCK.." + LockNameOf(path_));
  const test_support::RescuedFifo fifo(lockFile);
  ASSERT_TRUE(fifo.Made());
  ::testing::internal::CaptureStderr();
  for (int exchange = 0; exchange < 2; ++exchange) {
    const HANDLE port = OpenCom1();
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    if (port != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(port));
    }
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "instrument-search: warning: " + lockFile.string() + " is a FIFO, not a lock file: it is ignored\n");
  EXPECT_FALSE(fifo.Rescued()) << "the open waited on the FIFO";
}

// On a pseudo-terminal TIOCEXCL outlives its holder, so a close that did not lift it would
// keep every other non-root program off the port.
TEST_F(PtyTest, PortIsExclusiveWhileOpenAndReleasedOnClose) {
  const Observer observer(path_);
  ASSERT_TRUE(observer.IsOpen());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const HANDLE port = OpenCom1();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(observer.Exclusive());
    ASSERT_TRUE(CloseHandle(port));
    EXPECT_FALSE(observer.Exclusive());
  }
}

// A program started while a port is open must not inherit it: its copy would hold the lock
// after we close, and the next exchange could not open the port.
TEST_F(PtyTest, ProgramStartedWhileThePortIsOpenDoesNotKeepIt) {
  int toChild[2];
  int fromChild[2];
  ASSERT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(fromChild, O_CLOEXEC), 0);
  const HANDLE port = OpenCom1();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  char cat[] = "cat";
  char* argv[] = {cat, nullptr};
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, "/bin/cat", &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  // A byte echoed by cat shows that its exec, and with it the closing of what it must not
  // inherit, is complete.
  char echoed = 0;
  const bool running = spawned == 0 && ::write(toChild[1], "x", 1) == 1 && ::read(fromChild[0], &echoed, 1) == 1;
  CloseHandle(port);

  EXPECT_TRUE(running);
  const HANDLE again = OpenCom1();  // cat still runs: it waits for its input to end
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  if (again != INVALID_HANDLE_VALUE) CloseHandle(again);
  ::close(toChild[1]);
  ::close(fromChild[0]);
  if (spawned == 0) ::waitpid(child, nullptr, 0);
}

// A session leader without a terminal that opens a terminal would make it its controlling
// terminal, and the port's hang-up would then kill it with SIGHUP.
TEST_F(PtyTest, OpeningThePortNeverMakesItTheControllingTerminal) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setsid() < 0) ::_exit(2);
    const HANDLE port = OpenCom1();
    if (port == INVALID_HANDLE_VALUE) ::_exit(3);
    const bool controlling = ::open("/dev/tty", O_RDWR | O_NOCTTY) >= 0;
    CloseHandle(port);
    ::_exit(controlling ? 1 : 0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the port became the controlling terminal; 2, 3: setsid or open failed";
}

TEST_F(PtyTest, ClosedPortOpensAgainAtOnce) {
  for (int round = 0; round < 3; ++round) {
    const HANDLE port = OpenCom1();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(port));
  }
}

// Runs an open of COM1 in a child that has dropped to `user`; returns what it wrote to
// standard error, and in `opened` whether the open succeeded.
std::string OpenAsUser(const passwd& user, bool& opened) {
  int errors[2];
  if (::pipe(errors) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(errors[1], STDERR_FILENO);
    ::close(errors[0]);
    ::close(errors[1]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(user.pw_gid) != 0 || ::setuid(user.pw_uid) != 0) ::_exit(2);
    const HANDLE port = OpenCom1();
    ::_exit(port == INVALID_HANDLE_VALUE ? 0 : 1);
  }
  ::close(errors[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(errors[0]);
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 2) << "could not drop to the user " << user.pw_name;
  opened = WEXITSTATUS(status) == 1;
  return said;
}

struct RefusalCase {
  const char* name;
  const char* group;  // the device's group; its owner is root
  mode_t mode;
  const char* advice;  // what the explanation must contain
  bool advisesJoining;
};

const RefusalCase kRefusals[] = {
    {.name = "a group that may read and write: join it",
     .group = "dialout",
     .mode = 0660,
     .advice = "join it with \"sudo usermod -aG dialout $USER\"",
     .advisesJoining = true},
    {.name = "root's own device: an administrator must grant access",
     .group = "root",
     .mode = 0600,
     .advice = "only its owner \"root\" may read and write the device (owner \"root\", group \"root\", mode 0600)",
     .advisesJoining = false},
    {.name = "a group that may only write, as a new pseudo-terminal's",
     .group = "tty",
     .mode = 0620,
     .advice = "(owner \"root\", group \"tty\", mode 0620), so joining a group would not help",
     .advisesJoining = false},
};

// As root no open is refused, so the open runs in a child that has dropped to nobody.
TEST_F(PtyTest, RefusedPortIsExplainedWithTheRemedyThatFitsTheDevice) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a child as nobody";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const passwd user = *nobody;
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    const group* owners = ::getgrnam(c.group);
    ASSERT_NE(owners, nullptr) << "no group " << c.group << " on this machine";
    ASSERT_EQ(::chown(path_.c_str(), 0, owners->gr_gid), 0);
    ASSERT_EQ(::chmod(path_.c_str(), c.mode), 0);
    bool opened = true;
    const std::string said = OpenAsUser(user, opened);
    EXPECT_FALSE(opened);
    EXPECT_THAT(said, HasSubstr("COM1 (" + path_ + "): permission denied; "));
    EXPECT_THAT(said, HasSubstr(c.advice));
    EXPECT_EQ(said.find("usermod") != std::string::npos, c.advisesJoining) << said;
  }
}

TEST_F(PtyTest, MapRebuildWarnsAboutBadEntriesAndTracesTheMap) {
  ::testing::internal::CaptureStderr();
  MapPorts("COM1=" + path_ + " COM9=/dev/null");
  const std::string quiet = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(quiet, HasSubstr("\"COM9=/dev/null\" ignored"));
  EXPECT_THAT(quiet, Not(HasSubstr("COM1 = ")));

  ::setenv("INSTRUMENT_SEARCH_TRACE", "1", 1);
  ::testing::internal::CaptureStderr();
  MapPorts("COM1=" + path_);
  MapPorts("");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "COM port map (from INSTRUMENT_SEARCH_PORTS):\n"
            "COM1 = " +
                path_ +
                "\n"
                "COM port map (from INSTRUMENT_SEARCH_PORTS): empty, the setting names no port COM1 to COM8\n");
}

// The window keeps a map that names one device twice as the user wrote it, since its COM
// numbers decide where the probe stops, and says that both names lead to one device.
TEST_F(PtyTest, MapThatNamesOneDeviceTwiceIsKeptWithAWarning) {
  ::testing::internal::CaptureStderr();
  MapPorts("COM1=" + path_ + " COM2=" + path_);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "instrument-search: warning: COM2 (" + path_ +
                                                          ") leads to the same device as COM1 (" + path_ +
                                                          "); the search asks it under both names\n");
  for (const char* name : {"\\\\.\\COM1", "\\\\.\\COM2"}) {
    SCOPED_TRACE(name);
    const HANDLE port =
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    if (port != INVALID_HANDLE_VALUE) CloseHandle(port);
  }
}

struct MappedPathCase {
  const char* name;
  std::string path;
  const char* says;
};

// Paths the user mapped that are no port fail like absent devices, and standard error says
// why, once per search; an unmapped COM number stays silent.
TEST_F(PtyTest, MappedPathThatIsNoPortFailsLikeAnAbsentDeviceAndSaysWhy) {
  const std::string folder = ::testing::TempDir() + "/not-ports";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/file") << "x";
  ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder + "/socket";
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const MappedPathCase cases[] = {
      {"a device that does not exist", "/nonexistent/ttyUSB0", "there is no such device (No such file or directory)"},
      {"a regular file", folder + "/file", "it is a regular file, not a terminal"},
      {"a FIFO", folder + "/fifo", "it is a FIFO, not a terminal"},
      {"a device that is no terminal", "/dev/null", "it is a device that is no terminal"},
      {"a socket", socketPath, "it is a socket, not a terminal"},
  };
  for (const MappedPathCase& c : cases) {
    SCOPED_TRACE(c.name);
    MapPorts("COM1=" + c.path);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(OpenCom1(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenCom1(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA("\\\\.\\COM2", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "instrument-search: COM1 (" + c.path + ") cannot be opened: " +
                                                            c.says + "; check INSTRUMENT_SEARCH_PORTS\n");
  }
  ::close(listener);
  std::filesystem::remove_all(folder);
}

// Discovery maps what the machine shows; a port among them that is no terminal, or that has
// gone since, is left out without a word, as the probe stops at the first such port by design.
TEST_F(PtyTest, DiscoveredPathThatIsNoPortFailsWithoutAWord) {
  const std::filesystem::path tree = ::testing::TempDir() + "/discovered-tree";
  std::filesystem::create_directories(tree / "sys/class/tty/ttyUSB0");
  std::filesystem::create_directories(tree / "sys/class/tty/ttyUSB1");
  std::filesystem::create_directories(tree / "dev");
  std::ofstream(tree / "dev/ttyUSB0") << "x";
  std::ofstream(tree / "dev/ttyUSB1") << "x";
  const auto discovering =
      serial::MakePosixBackend({.sysfsRoot = tree / "sys", .devRoot = tree / "dev", .lockDirectories = {lockDir_}});
  serial::InstallBackend(discovering.get());
  ::unsetenv("INSTRUMENT_SEARCH_PORTS");
  RescanSerialPorts();
  std::filesystem::remove(tree / "dev/ttyUSB1");  // unplugged after the map was made

  ::testing::internal::CaptureStderr();
  for (const char* name : {"\\\\.\\COM1", "\\\\.\\COM2"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
        INVALID_HANDLE_VALUE);
  }
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), IsEmpty());
  serial::InstallBackend(backend_.get());
  std::filesystem::remove_all(tree);
}

}  // namespace
