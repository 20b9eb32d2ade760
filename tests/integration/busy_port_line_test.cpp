// A port that another program holds, whichever way it marks its hold: the probe counts it
// missing, an exchange fails with one beep, and standard error says who holds it, once.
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
#include <string>

#include "platform/beep/message_beep.h"
#include "platform/serial/posix_backend.h"
#include "protocol/instrument_link.h"
#include "tests/integration/simulated_ports.h"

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

// A process that does nothing until it is killed: the owner a lock file can name.
class IdleProcess {
 public:
  IdleProcess() : pid_(::fork()) {
    if (pid_ == 0) {
      ::pause();
      ::_exit(0);
    }
  }
  ~IdleProcess() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  IdleProcess(const IdleProcess&) = delete;
  IdleProcess& operator=(const IdleProcess&) = delete;
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_;
};

enum class Hold { kFlock, kUucpLockFile };

struct HoldCase {
  const char* name;
  Hold hold;
  const char* cause;  // what the explanation gives as the sign of the hold
};

const HoldCase kHolds[] = {
    {"a terminal program's flock", Hold::kFlock, "Resource temporarily unavailable"},
    {"a live UUCP lock file, as minicom leaves", Hold::kUucpLockFile, "names process"},
};

TEST_F(BusyPortTest, HeldPortIsMissingToTheProbeAndAnExchangeBeeps) {
  for (const HoldCase& c : kHolds) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Simulate("port 1\naddress 5 name ZRN101\n"));
    const std::string path = simulator_->PathOf(1);
    const IdleProcess owner;
    const int held = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    if (c.hold == Hold::kFlock) {
      ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    } else {
      WriteLock(path, owner.Pid());
    }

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
    EXPECT_THAT(said, HasSubstr(c.cause));
    EXPECT_EQ(said.find(explanation), said.rfind(explanation)) << "explained once per search";
    EXPECT_TRUE(simulator_->Requests(1).empty()) << "nothing reached the instrument";
    ::close(held);
    fs::remove_all(lockDir_);
    fs::create_directories(lockDir_);
  }
}

}  // namespace
