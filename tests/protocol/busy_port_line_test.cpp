// A port that another program holds, whichever way it holds it: the probe counts it missing,
// an exchange fails with one beep, and standard error says who holds it, once.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/beep/message_beep.h"
#include "platform/posix_serial/posix_backend.h"
#include "protocol/instrument_link.h"
#include "tests/support/port_holder.h"
#include "tests/support/simulated_ports.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The simulator's ports served by a POSIX backend that looks for UUCP lock files in a
// directory of the test's own.
class BusyPortTest : public test_support::SimulatedPortsTest {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "/busy-locks-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    lockDir_ = pattern;
    backend_ = serial::MakePosixBackend({.lockDirectories = {lockDir_}});
    serial::InstallBackend(backend_.get());
  }
  void TearDown() override {
    MapPorts("");
    serial::InstallBackend(nullptr);
    fs::remove_all(lockDir_);
  }

  // A lock file in the HDB form ("      4242\n") for the device at `path` ("/dev/pts/3" ->
  // "LCK..pts_3").
  void WriteLock(const std::string& path, pid_t owner) const {
    std::string name = fs::path(path).lexically_relative("/dev").string();
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string number = std::to_string(owner);
    std::ofstream(lockDir_ / ("LCK.." + name)) << std::string(10 - number.size(), ' ') << number << '\n';
  }

  fs::path lockDir_;
  std::unique_ptr<serial::Backend> backend_;
};

// A process that does nothing until it is killed: the owner a lock file can name, or, given a
// path, the holder of an flock on that device. As a forked child it keeps the simulator's
// descriptors, the line's far end among them, so only its lock shows it holds the port.
class IdleProcess {
 public:
  explicit IdleProcess(const std::string& lockedPath = "") {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = lockedPath.empty() ? -1 : ::open(lockedPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      const char locked = lockedPath.empty() || (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
      if (::write(ready[1], &locked, 1) == 1) ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char locked = 'n';
    ready_ = pid_ > 0 && ::read(ready[0], &locked, 1) == 1 && locked == 'y';
    ::close(ready[0]);
  }
  ~IdleProcess() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  IdleProcess(const IdleProcess&) = delete;
  IdleProcess& operator=(const IdleProcess&) = delete;
  bool Ready() const { return ready_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

enum class Hold { kOpenWithoutLock, kFlock, kUucpLockFile };

struct HoldCase {
  const char* name;
  Hold hold;
  const char* cause;  // what the explanation gives as the sign of the hold, before the process number
};

const HoldCase kHolds[] = {
    {"a program that only has it open, as cat", Hold::kOpenWithoutLock, "cat, PID "},
    {"a terminal program's flock", Hold::kFlock, "link_line_tests, PID "},
    {"a live UUCP lock file, as minicom leaves", Hold::kUucpLockFile, "names process "},
};

TEST_F(BusyPortTest, HeldPortIsMissingToTheProbeAndAnExchangeBeeps) {
  for (const HoldCase& c : kHolds) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Simulate("port 1\naddress 5 name ZRN101\n"));
    const std::string path = simulator_->PathOf(1);
    const IdleProcess owner(c.hold == Hold::kFlock ? path : "");
    ASSERT_TRUE(owner.Ready());
    std::optional<test_support::CatOnPort> reader;
    if (c.hold == Hold::kOpenWithoutLock) {
      reader.emplace(path);
      ASSERT_TRUE(reader->Holding());
    }
    if (c.hold == Hold::kUucpLockFile) WriteLock(path, owner.Pid());
    const pid_t holder = reader ? reader->Pid() : owner.Pid();

    ::testing::internal::CaptureStderr();
    CInstrumentLink link;
    link.FindPorts();
    EXPECT_EQ(link.m_ports[0], 0);
    const long beeps = MessageBeepCount();
    link.m_portNumber = 1;
    EXPECT_EQ(link.Exchange(5, CMD_READ_PARAM, 0, 0, 0), LINK_PORT_ERROR);
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
    const std::string said = ::testing::internal::GetCapturedStderr();

    const std::string explanation = "COM1 (" + path + ") is held by another program (";
    EXPECT_THAT(said, HasSubstr(explanation));
    EXPECT_THAT(said, HasSubstr(c.cause + std::to_string(holder)));
    EXPECT_EQ(said.find(explanation), said.rfind(explanation)) << "explained once per search";
    EXPECT_TRUE(simulator_->Requests(1).empty()) << "nothing reached the instrument";
    fs::remove_all(lockDir_);
    fs::create_directories(lockDir_);
  }
}

}  // namespace
