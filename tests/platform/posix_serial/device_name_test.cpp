// The Windows device names that reach the backend, and the frame trace written by the
// Windows-named calls whatever backend stands behind them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/serial/serial_backend.h"
#include "platform/serial/winserial.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::IsEmpty;

// Opens every COM number; its first read hands out one scripted reply, ended by the
// interval, and every later read finds the line hung up.
class RecordingBackend final : public serial::Backend {
 public:
  // Every setting call succeeds and Write reports all bytes sent. The first Read copies up to
  // count bytes of the reply and ends with kInterval; each later Read returns 0 bytes with
  // kHungUp.
  class EchoPort final : public serial::Port {
   public:
    explicit EchoPort(std::vector<BYTE> reply) : reply_(std::move(reply)) {}
    bool ApplySettings(const DCB&) override { return true; }
    bool ApplyTimeouts(const COMMTIMEOUTS&) override { return true; }
    bool SetQueueSizes(DWORD, DWORD) override { return true; }
    bool SetEventMask(DWORD) override { return true; }
    std::size_t Write(const BYTE*, std::size_t count) override { return count; }
    serial::ReadResult Read(BYTE* buffer, std::size_t count) override {
      if (answered_) return {0, serial::ReadEnd::kHungUp};
      answered_ = true;
      // With a buffer smaller than the reply, the rest is lost, since answered_ is already set.
      const std::size_t n = std::min(count, reply_.size());
      std::copy_n(reply_.begin(), n, buffer);
      return {n, serial::ReadEnd::kInterval};
    }

   private:
    std::vector<BYTE> reply_;
    bool answered_ = false;
  };

  void Rescan() override {}
  // Records every number and never fails, so any refusal the tests see happens before the backend
  // is asked.
  std::unique_ptr<serial::Port> Open(int comNumber) override {
    opened.push_back(comNumber);
    // The constructor takes the vector by value, so each port gets the reply as it stands at open
    // time; tests must set reply before opening.
    return std::make_unique<EchoPort>(reply);
  }

  std::vector<int> opened;
  std::vector<BYTE> reply;
};

// Each test installs the fixture's backend, and TearDown uninstalls it and unsets the trace
// variable so neither carries into the next test.
class WinSerialCalls : public ::testing::Test {
 protected:
  void SetUp() override { serial::InstallBackend(&backend_); }
  void TearDown() override {
    serial::InstallBackend(nullptr);
    ::unsetenv("INSTRUMENT_SEARCH_TRACE");
  }
  static HANDLE Open(const char* name) {
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  RecordingBackend backend_;
};

struct NameCase {
  const char* name;
  const char* deviceName;
  int expectedCom;  // 0 = refused before the backend is asked
};

// Only \\.\COM (written "\\\\.\\COM" in C) followed by a positive decimal with no leading zero,
// sign or trailing text reaches Open. The letters may be in any case.
const NameCase kNames[] = {
    {"COM3 in device-namespace form", "\\\\.\\COM3", 3},
    {"two digits", "\\\\.\\COM12", 12},
    {"lower case, as Windows takes it", "\\\\.\\com4", 4},
    {"bare COM3", "COM3", 0},
    {"leading zero", "\\\\.\\COM03", 0},
    {"no number", "\\\\.\\COM", 0},
    {"COM0", "\\\\.\\COM0", 0},
    {"trailing text", "\\\\.\\COM3x", 0},
    {"sign", "\\\\.\\COM+3", 0},
    {"minus sign", "\\\\.\\COM-3", 0},
    {"a path", "/dev/ttyS0", 0},
};

TEST_F(WinSerialCalls, OnlyDeviceNamespaceComNamesReachTheBackend) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name);
    // Cleared per case, so a case that should be refused cannot pass on an earlier case's open.
    backend_.opened.clear();
    const HANDLE handle = Open(c.deviceName);
    if (c.expectedCom == 0) {
      EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
      EXPECT_THAT(backend_.opened, IsEmpty());
    } else {
      EXPECT_NE(handle, INVALID_HANDLE_VALUE);
      EXPECT_EQ(backend_.opened, std::vector<int>{c.expectedCom});
      EXPECT_TRUE(CloseHandle(handle));
    }
  }
  // A null name is refused like any bad name, without reaching the backend.
  EXPECT_EQ(Open(nullptr), INVALID_HANDLE_VALUE);
}

// Each write gives "COMn ->" and uppercase hex bytes; each read gives "<-" with its bytes or
// "(nothing: ...)" and how it ended; every line ends with the elapsed milliseconds. The regex is
// anchored at both ends, so nothing else may be printed.
TEST_F(WinSerialCalls, TraceShowsEveryFrameInHexWithDirectionHowTheReadEndedAndTime) {
  ::setenv("INSTRUMENT_SEARCH_TRACE", "1", 1);
  // Set before Open, because the port copies the reply when it is made.
  backend_.reply = {0x00, 0x0E, 0xFF};
  const BYTE request[] = {0x00, 0x05, 0x04, 0x00, 0x10, 0x01, 0x00, 0x1A};
  BYTE reply[256] = {};
  DWORD count = 0;
  ::testing::internal::CaptureStderr();
  const HANDLE handle = Open("\\\\.\\COM2");
  WriteFile(handle, request, sizeof request, &count, nullptr);
  ReadFile(handle, reply, sizeof reply, &count, nullptr);
  // The first read gets the 3 scripted bytes; the second gets 0 because EchoPort then reports a
  // hang-up.
  EXPECT_EQ(count, 3u);
  ReadFile(handle, reply, sizeof reply, &count, nullptr);
  EXPECT_EQ(count, 0u);
  CloseHandle(handle);
  const std::string trace = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(trace, ContainsRegex("(^|\n)COM2 -> 00 05 04 00 10 01 00 1A  \\([0-9]+ ms\\)\n"
                                   "COM2 <- 00 0E FF  \\(interval timeout\\)  \\([0-9]+ ms\\)\n"
                                   "COM2 <- \\(nothing: hang-up\\)  \\([0-9]+ ms\\)\n$"));
}

TEST_F(WinSerialCalls, TraceIsSilentUnlessAskedFor) {
  // Both an empty value and "0" must keep the trace off.
  for (const char* value : {"", "0"}) {
    SCOPED_TRACE(value);
    ::setenv("INSTRUMENT_SEARCH_TRACE", value, 1);
    const BYTE request[] = {0x00, 0x05};
    DWORD count = 0;
    ::testing::internal::CaptureStderr();
    const HANDLE handle = Open("\\\\.\\COM1");
    WriteFile(handle, request, sizeof request, &count, nullptr);
    CloseHandle(handle);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), IsEmpty());
  }
}

}  // namespace
