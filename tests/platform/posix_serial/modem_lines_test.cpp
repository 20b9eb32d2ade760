// DTR and RTS through the POSIX backend, watched at the modem-line seam: a pseudo-terminal has
// no modem lines, so only the calls show whether a real adapter would have them lowered.
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix_serial/posix_backend.h"
#include "platform/serial/winserial.h"

namespace {

class RecordingLines final : public serial::ModemLines {
 public:
  int Clear(int, int lines) override {
    cleared.push_back(lines);
    return answer;
  }
  std::vector<int> cleared;  // the mask of every call, in order
  int answer = ENOTTY;       // what a pseudo-terminal answers
};

// COM1 on a pseudo-terminal, served by a POSIX backend whose modem lines are recorded.
class ModemLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[128] = {};
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    serial::InstallBackend(backend_.get());
    ::setenv("INSTRUMENT_SEARCH_PORTS", ("COM1=" + std::string(name)).c_str(), 1);
    RescanSerialPorts();
  }
  void TearDown() override {
    ::setenv("INSTRUMENT_SEARCH_PORTS", "", 1);
    serial::InstallBackend(nullptr);
    ::close(master_);
    ::close(slave_);
  }

  static HANDLE OpenCom1() {
    return CreateFileA("\\\\.\\COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }

  static DCB LineOf9600() {
    DCB line{};
    line.DCBlength = sizeof line;
    line.BaudRate = 9600;
    line.fBinary = 1;
    line.fDtrControl = DTR_CONTROL_DISABLE;
    line.fRtsControl = RTS_CONTROL_DISABLE;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    return line;
  }

  RecordingLines lines_;
  std::unique_ptr<serial::Backend> backend_ = serial::MakePosixBackend({.modemLines = &lines_});
  int master_ = -1;
  int slave_ = -1;
};

TEST_F(ModemLineTest, EverySetCommStateLowersDtrAndRts) {
  for (int exchange = 0; exchange < 3; ++exchange) {
    const HANDLE port = OpenCom1();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    DCB line = LineOf9600();
    EXPECT_TRUE(SetCommState(port, &line)) << "a device without modem lines is no failure";
    EXPECT_TRUE(CloseHandle(port));
  }
  EXPECT_EQ(lines_.cleared, std::vector<int>(3, TIOCM_DTR | TIOCM_RTS));
}

// The port probe only opens and closes: it must not touch the lines of a device it merely
// looks for.
TEST_F(ModemLineTest, OpeningAndClosingLeavesTheLinesAlone) {
  const HANDLE port = OpenCom1();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(port));
  EXPECT_TRUE(lines_.cleared.empty());
}

TEST_F(ModemLineTest, AdapterThatRefusesToLowerTheLinesFailsSetCommState) {
  lines_.answer = EIO;
  const HANDLE port = OpenCom1();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  DCB line = LineOf9600();
  EXPECT_FALSE(SetCommState(port, &line));
  EXPECT_EQ(lines_.cleared.size(), 1u);
  CloseHandle(port);
}

}  // namespace
