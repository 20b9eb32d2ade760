// Line settings, bytes and read timing of COM ports over real pseudo-terminals. The test
// holds the master side as the far end of the line.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/time.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/platform/posix_serial/serial_pty.h"
#include "tests/support/late_wake.h"

namespace {

using serial_test::kExchangeTimeouts;
using serial_test::LineOf9600;
using serial_test::PtyLine;
using serial_test::PtyTest;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr DWORD kMax = 0xFFFFFFFFu;

struct ByteCase {
  const char* name;
  BYTE value;
};

// Each would be translated, swallowed or act on the line if the port were not raw.
const ByteCase kBytes[] = {
    {"zero", 0x00}, {"line feed", 0x0A}, {"carriage return", 0x0D}, {"XON", 0x11},         {"XOFF", 0x13},
    {"0xFF", 0xFF}, {"interrupt", 0x03}, {"end of file", 0x04},     {"erase (DEL)", 0x7F},
};

TEST_F(PtyTest, BytesPassUnchangedBothWays) {
  const HANDLE port = OpenConfigured(kExchangeTimeouts);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  for (const ByteCase& c : kBytes) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> frame = {0x41, c.value, 0x42, c.value};
    DWORD count = 0;
    EXPECT_TRUE(WriteFile(port, frame.data(), static_cast<DWORD>(frame.size()), &count, nullptr));
    EXPECT_EQ(count, frame.size());
    EXPECT_EQ(line_->ReadMaster(frame.size()), frame);  // the closing 0x42 shows any byte added or lost

    line_->WriteMaster(frame);
    BYTE reply[256] = {};
    ReadFile(port, reply, sizeof reply, &count, nullptr);
    EXPECT_EQ(std::vector<BYTE>(reply, reply + count), frame);
  }
  CloseHandle(port);
}

// What a terminal program may leave on an adapter: software and hardware flow control, line
// editing and echo, translations, 7 data bits with parity, another speed.
termios LeftBehind(termios line) {
  line.c_iflag |= IXON | IXOFF | IXANY | ISTRIP | ICRNL | INLCR | IGNCR | PARMRK | BRKINT | INPCK;
  line.c_oflag |= OPOST | ONLCR | OCRNL;
  line.c_lflag |= ICANON | ECHO | ECHONL | ISIG | IEXTEN;
  line.c_cflag = (line.c_cflag & ~(CSIZE | CLOCAL)) | CS7 | PARENB | PARODD | CSTOPB | CRTSCTS;
  cfsetispeed(&line, B115200);
  cfsetospeed(&line, B115200);
  return line;
}

struct FlagCase {
  const char* name;
  tcflag_t termios::*field;
  tcflag_t bits;
  tcflag_t wanted;  // the value of `bits` after SetCommState
};

const FlagCase kFlags[] = {
    {"no software flow control", &termios::c_iflag, IXON | IXOFF | IXANY, 0},
    {"no input translation or stripping", &termios::c_iflag, ISTRIP | ICRNL | INLCR | IGNCR | PARMRK | BRKINT, 0},
    {"no output processing", &termios::c_oflag, OPOST, 0},
    {"no line editing, echo or signals", &termios::c_lflag, ICANON | ECHO | ECHONL | ISIG | IEXTEN, 0},
    {"8 data bits, no parity, one stop bit", &termios::c_cflag, CSIZE | PARENB | CSTOPB, CS8},
    {"no hardware flow control, no carrier wait", &termios::c_cflag, CRTSCTS | CLOCAL | CREAD, CLOCAL | CREAD},
};

TEST_F(PtyTest, SetCommStateClearsWhatAnotherProgramLeftOnTheLine) {
  const int observer = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(observer, 0);
  termios line{};
  ASSERT_EQ(::tcgetattr(observer, &line), 0);
  const termios left = LeftBehind(line);
  ASSERT_EQ(::tcsetattr(observer, TCSANOW, &left), 0);

  const HANDLE port = OpenConfigured(kExchangeTimeouts);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  ASSERT_EQ(::tcgetattr(observer, &line), 0);
  for (const FlagCase& c : kFlags) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(line.*c.field & c.bits, c.wanted);
  }
  EXPECT_EQ(cfgetispeed(&line), B9600);
  EXPECT_EQ(cfgetospeed(&line), B9600);
  EXPECT_EQ(line.c_cc[VMIN], 1);
  EXPECT_EQ(line.c_cc[VTIME], 0);
  CloseHandle(port);
  ::close(observer);
}

// Nobody reads the far end, so the pseudo-terminal's queue fills and stays full.
TEST_F(PtyTest, WriteThatCannotFinishEndsAtItsTimeoutWithWhatWentOut) {
  const HANDLE port = OpenConfigured({40, 0, 200, 0, 100});
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  const std::vector<BYTE> flood(1 << 20, 0x55);
  DWORD sent = 0;
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(WriteFile(port, flood.data(), static_cast<DWORD>(flood.size()), &sent, nullptr));
  const double elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  EXPECT_GT(sent, 0u);
  EXPECT_LT(sent, flood.size());
  EXPECT_GE(elapsedMs, 100);
  EXPECT_LT(elapsedMs, 1000);
  CloseHandle(port);
}

struct LineCase {
  const char* name;
  DWORD baudRate;
  BYTE byteSize;
  BYTE parity;
  bool taken;
};

const LineCase kLines[] = {
    {"9600 8N1", 9600, 8, NOPARITY, true},
    {"115200 8N1", 115200, 8, NOPARITY, true},
    {"a rate the system has no speed for", 12345, 8, NOPARITY, false},
    {"seven data bits", 9600, 7, NOPARITY, false},
    {"even parity", 9600, 8, 2, false},
};

TEST_F(PtyTest, SetCommStateTakesOnlyWhatTheLineCanDo) {
  const HANDLE port = serial_test::OpenCom1();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.name);
    DCB line = LineOf9600();
    line.BaudRate = c.baudRate;
    line.ByteSize = c.byteSize;
    line.Parity = c.parity;
    EXPECT_EQ(SetCommState(port, &line), c.taken ? TRUE : FALSE);
  }
  CloseHandle(port);
}

// What the far end does, at a time counted from the start of the read; no bytes = hang up.
struct Step {
  milliseconds at;
  std::size_t bytes;
};

struct ReadCase {
  const char* name;
  COMMTIMEOUTS timeouts;
  std::vector<Step> farEnd;
  DWORD count;
  std::size_t atLeast, atMost;  // bytes returned: the first of everything sent
  double notBeforeMs, notAfterMs;
  std::size_t nextRead;  // what a second read returns, when one is made
  const char* ended;     // how the trace says the read ended
};

const ReadCase kReads[] = {
    {.name = "a silent line ends at the total timeout",
     .timeouts = kExchangeTimeouts,
     .farEnd = {},
     .count = 256,
     .atLeast = 0,
     .atMost = 0,
     .notBeforeMs = 195,
     .notAfterMs = 400,
     .nextRead = 0,
     .ended = "(nothing: total timeout)"},
    {.name = "a pause longer than the interval cuts the reply, the rest stays for the next read",
     .timeouts = kExchangeTimeouts,
     .farEnd = {{milliseconds(0), 7}, {milliseconds(100), 7}},
     .count = 256,
     .atLeast = 7,
     .atMost = 7,
     .notBeforeMs = 40,
     .notAfterMs = 400,
     .nextRead = 7,
     .ended = "(interval timeout)"},
    // An interval well above the 10 ms steps, so that a stalled far end cannot end it first.
    {.name = "bytes that keep coming are cut by the total timeout",
     .timeouts = {100, 0, 200, 0, 0},
     .farEnd =
         [] {
           std::vector<Step> steady;
           for (int i = 0; i < 40; ++i) steady.push_back({milliseconds(10 * i), 1});
           return steady;
         }(),
     .count = 256,
     .atLeast = 10,
     .atMost = 35,
     .notBeforeMs = 195,
     .notAfterMs = 400,
     .nextRead = 0,
     .ended = "(total timeout)"},
    {.name = "the requested count ends the read",
     .timeouts = kExchangeTimeouts,
     .farEnd = {{milliseconds(0), 14}},
     .count = 5,
     .atLeast = 5,
     .atMost = 5,
     .notBeforeMs = 0,
     .notAfterMs = 150,
     .nextRead = 9,
     .ended = "(count reached)"},
    {.name = "a hang-up ends the read at once and keeps what came before",
     .timeouts = {0, 0, 5000, 0, 0},
     .farEnd = {{milliseconds(0), 3}, {milliseconds(50), 0}},
     .count = 256,
     .atLeast = 3,
     .atMost = 3,
     .notBeforeMs = 40,
     .notAfterMs = 1000,
     .nextRead = 0,
     .ended = "(hang-up)"},
    {.name = "a hang-up on a silent line is told apart from silence",
     .timeouts = {0, 0, 5000, 0, 0},
     .farEnd = {{milliseconds(20), 0}},
     .count = 256,
     .atLeast = 0,
     .atMost = 0,
     .notBeforeMs = 15,
     .notAfterMs = 1000,
     .nextRead = 0,
     .ended = "(nothing: hang-up)"},
    {.name = "interval MAXDWORD without totals returns at once",
     .timeouts = {kMax, 0, 0, 0, 0},
     .farEnd = {},
     .count = 256,
     .atLeast = 0,
     .atMost = 0,
     .notBeforeMs = 0,
     .notAfterMs = 100,
     .nextRead = 0,
     .ended = "(nothing: at once)"},
    {.name = "interval and multiplier MAXDWORD wait for the first bytes only",
     .timeouts = {kMax, kMax, 1000, 0, 0},
     .farEnd = {{milliseconds(50), 3}, {milliseconds(400), 3}},
     .count = 256,
     .atLeast = 3,
     .atMost = 3,
     .notBeforeMs = 40,
     .notAfterMs = 350,
     .nextRead = 0,
     .ended = "(first bytes)"},
    {.name = "no timeouts wait for the full count",
     .timeouts = {0, 0, 0, 0, 0},
     .farEnd = {{milliseconds(0), 3}, {milliseconds(100), 3}},
     .count = 6,
     .atLeast = 6,
     .atMost = 6,
     .notBeforeMs = 95,
     .notAfterMs = 1000,
     .nextRead = 0,
     .ended = "(count reached)"},
};

class ReadTiming : public PtyTest {
 protected:
  // The trace line of the first read in `trace`.
  static std::string FirstReadTraced(const std::string& trace) {
    const std::size_t start = trace.find("COM1 <-");
    if (start == std::string::npos) return {};
    return trace.substr(start, trace.find('\n', start) - start);
  }

  // Plays the far end's steps on its own thread, timed from `start`.
  static std::thread PlayFarEnd(PtyLine& far, const std::vector<Step>& steps, Clock::time_point start) {
    return std::thread([&far, steps, start] {
      BYTE next = 0;
      for (const Step& step : steps) {
        std::this_thread::sleep_until(start + step.at);
        if (step.bytes == 0) {
          far.CloseMaster();
          return;
        }
        std::vector<BYTE> bytes(step.bytes);
        for (BYTE& b : bytes) b = next++;
        far.WriteMaster(bytes);
      }
    });
  }
};

TEST_F(ReadTiming, ReadsEndAsTheTimeoutsSayAndTheTraceTellsHow) {
  for (const ReadCase& c : kReads) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(NewLine());                       // a fresh line for each case: a hang-up ends the old one
    ::setenv("INSTRUMENT_SEARCH_TRACE", "1", 1);  // after the map is built: only frames are traced
    const HANDLE port = OpenConfigured(c.timeouts);
    ::unsetenv("INSTRUMENT_SEARCH_TRACE");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    ::testing::internal::CaptureStderr();
    BYTE buffer[256];
    std::fill(std::begin(buffer), std::end(buffer), BYTE{0xEE});
    DWORD got = 0;
    const Clock::time_point start = Clock::now();
    std::thread farEnd = PlayFarEnd(*line_, c.farEnd, start);
    ReadFile(port, buffer, c.count, &got, nullptr);
    const double elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    EXPECT_GE(got, c.atLeast);
    EXPECT_LE(got, c.atMost);
    for (DWORD i = 0; i < got; ++i) EXPECT_EQ(buffer[i], i) << "byte " << i;
    EXPECT_TRUE(std::all_of(buffer + got, std::end(buffer), [](BYTE b) { return b == 0xEE; }))
        << "bytes past those received stay as they were";
    EXPECT_GE(elapsedMs, c.notBeforeMs);
    EXPECT_LT(elapsedMs, c.notAfterMs);
    if (c.nextRead != 0) {
      DWORD rest = 0;
      ReadFile(port, buffer, sizeof buffer, &rest, nullptr);
      EXPECT_EQ(rest, c.nextRead);
      EXPECT_EQ(buffer[0], got) << "the next read goes on where this one stopped";
    }
    farEnd.join();
    CloseHandle(port);
    EXPECT_THAT(FirstReadTraced(::testing::internal::GetCapturedStderr()), ::testing::HasSubstr(c.ended));
  }
}

volatile sig_atomic_t g_alarms = 0;
extern "C" void CountAlarm(int) { g_alarms = g_alarms + 1; }

// SIGALRM every 5 ms while it lives, with a handler that does not restart interrupted calls.
class AlarmRain {
 public:
  AlarmRain() {
    struct sigaction action {};
    action.sa_handler = CountAlarm;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, &previous_);
    const itimerval every5ms{{0, 5000}, {0, 5000}};
    ::setitimer(ITIMER_REAL, &every5ms, nullptr);
  }
  ~AlarmRain() {
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous_, nullptr);
  }
  AlarmRain(const AlarmRain&) = delete;
  AlarmRain& operator=(const AlarmRain&) = delete;

 private:
  struct sigaction previous_ {};
};

struct SignalCase {
  const char* name;
  std::size_t waiting;  // bytes at the far end before the read begins
  double notBeforeMs, notAfterMs;
};

const SignalCase kSignalCases[] = {
    {"silent line: the total timeout still holds", 0, 195, 400},
    {"bytes then silence: the interval still holds", 7, 40, 190},
};

TEST_F(PtyTest, SignalsNeitherEndNorStretchARead) {
  for (const SignalCase& c : kSignalCases) {
    SCOPED_TRACE(c.name);
    const HANDLE port = OpenConfigured(kExchangeTimeouts);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    line_->WriteMaster(std::vector<BYTE>(c.waiting, 0x5A));
    BYTE buffer[256];
    DWORD got = 0;
    g_alarms = 0;
    double elapsedMs = 0;
    {
      const AlarmRain rain;
      const Clock::time_point start = Clock::now();
      ReadFile(port, buffer, sizeof buffer, &got, nullptr);
      elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    EXPECT_GE(g_alarms, 5) << "the read was hardly interrupted";
    EXPECT_EQ(got, c.waiting);
    EXPECT_GE(elapsedMs, c.notBeforeMs);
    EXPECT_LT(elapsedMs, c.notAfterMs);
    CloseHandle(port);
  }
}

// A reader that wakes long after the line's 40 ms interval, while the rest of the reply sits in
// the driver's buffer, still takes it: the gap was the reader's, not the line's.
TEST_F(PtyTest, ReplyWaitingInTheBufferIsReadByAReaderThatWokeLate) {
  const HANDLE port = OpenConfigured(kExchangeTimeouts);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  const test_support::LateWake lateWake;
  BYTE buffer[14] = {};
  DWORD got = 0;
  std::thread reader([&] { ReadFile(port, buffer, sizeof buffer, &got, nullptr); });
  line_->WriteMaster(std::vector<BYTE>(4, 0x5A));
  std::this_thread::sleep_for(milliseconds(10));  // the reader has the first bytes and waits
  test_support::LateWake::Stall(reader.native_handle());
  std::this_thread::sleep_for(milliseconds(20));
  line_->WriteMaster(std::vector<BYTE>(10, 0xA5));
  reader.join();
  EXPECT_EQ(got, sizeof buffer);
  EXPECT_EQ(buffer[13], 0xA5);
  CloseHandle(port);
}

}  // namespace
