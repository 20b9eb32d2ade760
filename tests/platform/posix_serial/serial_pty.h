// A pseudo-terminal whose slave side is mapped as COM1, with the master kept by the test as
// the far end of the line, and the Windows-named calls to open and set up COM1 as the
// program does.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix_serial/posix_backend.h"
#include "platform/serial/winserial.h"
#include "platform/text/stderr_messages.h"

namespace serial_test {

inline HANDLE OpenCom1() {
  return CreateFileA("\\\\.\\COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

inline DCB LineOf9600() {
  DCB line{};
  line.DCBlength = sizeof(DCB);
  line.BaudRate = 9600;
  line.fBinary = 1;
  line.ByteSize = 8;
  line.Parity = NOPARITY;
  line.StopBits = ONESTOPBIT;
  return line;
}

inline constexpr COMMTIMEOUTS kExchangeTimeouts{40, 0, 200, 10, 100};

// A pseudo-terminal pair: the slave is the port, the master the far end of the line.
class PtyLine {
 public:
  // Both ends close on exec, as the simulator's do: a program a test starts (a cat holding the
  // port) must not inherit the far end and pass for it.
  PtyLine() {
    char name[128] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    path_ = name;
  }
  ~PtyLine() {
    CloseMaster();
    if (slave_ >= 0) ::close(slave_);
  }
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  bool IsOpen() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }

  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  void WriteMaster(const std::vector<BYTE>& bytes) const {
    EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What reaches the far end until `count` bytes are in or a second has passed.
  std::vector<BYTE> ReadMaster(std::size_t count) const {
    std::vector<BYTE> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (got.size() < count) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd far{master_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&far, 1, static_cast<int>(left.count())) <= 0) break;
      BYTE buffer[256];
      const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - got.size()));
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

 private:
  int master_ = -1;
  int slave_ = -1;  // kept open, as the simulator does, so the master never sees a hang-up
  std::string path_;
};

// COM1 mapped onto a fresh pseudo-terminal, served by a POSIX backend that looks for other
// programs' UUCP lock files in a directory of the test's own, never in the machine's; its lines
// on standard error in the window's name, as the window gives it at start-up.
class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    messages::SetProgramName("instrument-search");
    std::string pattern = ::testing::TempDir() + "/serial-locks-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    lockDir_ = pattern;
    backend_ = serial::MakePosixBackend({.lockDirectories = {lockDir_}});
    serial::InstallBackend(backend_.get());
    ASSERT_TRUE(NewLine());
  }
  void TearDown() override {
    MapPorts("");
    ::unsetenv("INSTRUMENT_SEARCH_TRACE");
    serial::InstallBackend(nullptr);
    std::filesystem::remove_all(lockDir_);
  }

  bool NewLine() {
    line_ = std::make_unique<PtyLine>();
    path_ = line_->Path();
    MapPorts("COM1=" + path_);
    return line_->IsOpen();
  }

  static void MapPorts(const std::string& setting) {
    ::setenv("INSTRUMENT_SEARCH_PORTS", setting.c_str(), 1);
    RescanSerialPorts();
  }

  // COM1 opened and set up as an exchange does.
  static HANDLE OpenConfigured(const COMMTIMEOUTS& timeouts) {
    const HANDLE port = OpenCom1();
    DCB line = LineOf9600();
    COMMTIMEOUTS copy = timeouts;
    EXPECT_TRUE(SetCommState(port, &line));
    EXPECT_TRUE(SetCommTimeouts(port, &copy));
    return port;
  }

  std::filesystem::path lockDir_;
  std::unique_ptr<serial::Backend> backend_;
  std::unique_ptr<PtyLine> line_;
  std::string path_;
};

}  // namespace serial_test
