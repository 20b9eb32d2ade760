// Standard error kept while the dialog is drawn: every writer in order, a writer that never
// waits for the user interface, the bound and what stands for the bytes past it, descriptor 2
// put back, and a crash that still shows what was written just before it.
#include "platform/terminal/stderr_capture.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <string>

namespace {

using std::chrono::seconds;

// Descriptor 2 is a file of the test's own for each test: "the real standard error".
class StderrCaptureTest : public testing::Test {
 protected:
  // The real descriptor 2 is duplicated before it is replaced, so the destructor can put it back.
  StderrCaptureTest() : saved_(dup(STDERR_FILENO)), file_(std::tmpfile()) {
    EXPECT_NE(file_, nullptr);
    dup2(fileno(file_), STDERR_FILENO);
  }
  // The capture is ended first, so whatever it kept is written to the file before descriptor 2 is
  // put back. Ending a capture that is already over leaves the output unchanged.
  ~StderrCaptureTest() override {
    terminal::EndStderrCapture();
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::fclose(file_);
  }

  // What reached the real standard error so far.
  std::string RealStderr() const {
    std::string text;
    char buffer[65536];
    ssize_t count;
    // pread leaves the file offset alone. Descriptor 2 shares that offset, so later writes still
    // append instead of overwriting.
    for (off_t at = 0; (count = pread(fileno(file_), buffer, sizeof buffer, at)) > 0; at += count) {
      text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
  }
  // A raw write bypasses stdio's buffer, so the bytes reach descriptor 2 at once.
  static void WriteStderr(const std::string& bytes) {
    ASSERT_EQ(write(STDERR_FILENO, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Compared with FileInode, this tells whether descriptor 2 is the test's file or something the
  // capture put in its place.
  ino_t StderrInode() const {
    struct stat status {};
    fstat(STDERR_FILENO, &status);
    return status.st_ino;
  }
  ino_t FileInode() const {
    struct stat status {};
    fstat(fileno(file_), &status);
    return status.st_ino;
  }

 private:
  int saved_;
  std::FILE* file_;
};

// Singular only for a count of 1: DroppedLine(4) gives "(4 more bytes of standard error dropped
// here; ...)".
std::string DroppedLine(std::size_t count) {
  return "(" + std::to_string(count) + (count == 1 ? " more byte" : " more bytes") +
         " of standard error dropped here; run with 2>FILE to keep them all)\n";
}

// stdio, a raw write and iostream all go to descriptor 2 and must come out in the order they were
// written. Nothing may come out until the capture ends, and a second Begin must fail while one
// capture is running.
TEST_F(StderrCaptureTest, KeepsEveryWriterInOrderAndWritesItOutAtTheEnd) {
  ASSERT_TRUE(terminal::BeginStderrCapture());
  EXPECT_NE(StderrInode(), FileInode()) << "descriptor 2 is the pipe while captured";
  EXPECT_FALSE(terminal::BeginStderrCapture()) << "one capture at a time";
  std::fprintf(stderr, "instrument-search: COM2 (/nonexistent) cannot be opened\n");
  WriteStderr("COM1 -> 01 00 00 00\n");
  std::cerr << "a library's warning" << std::endl;
  EXPECT_EQ(RealStderr(), "") << "nothing reaches the real standard error while captured";

  terminal::EndStderrCapture();
  EXPECT_EQ(RealStderr(),
            "instrument-search: COM2 (/nonexistent) cannot be opened\nCOM1 -> 01 00 00 00\na library's warning\n");
  EXPECT_EQ(StderrInode(), FileInode()) << "descriptor 2 is put back";
  WriteStderr("after\n");
  terminal::EndStderrCapture();
  EXPECT_THAT(RealStderr(), testing::EndsWith("a library's warning\nafter\n")) << "written out once, then direct";
}

// 2048 chunks of 4096 bytes make 8388608 bytes against a bound of 65536. The writer must finish
// with no one reading on the user interface's side. The kept part is not a whole line, so a
// newline closes it, and 8323072 bytes are counted as dropped.
TEST_F(StderrCaptureTest, AWriterNeverWaitsForTheUserInterfaceEvenPastThePipeAndTheBound) {
  constexpr std::size_t kLimit = 64 * 1024;
  constexpr std::size_t kChunk = 4096;
  constexpr std::size_t kChunks = 2048;  // 8 MiB: far more than a pipe holds
  ASSERT_TRUE(terminal::BeginStderrCapture(kLimit));
  // This thread stands for the user interface, busy elsewhere and reading nothing.
  auto burst = std::async(std::launch::async, [] {
    const std::string chunk(kChunk, 'x');
    for (std::size_t i = 0; i < kChunks; ++i) WriteStderr(chunk);
  });
  ASSERT_EQ(burst.wait_for(seconds(60)), std::future_status::ready) << "the writer is blocked";
  burst.get();
  terminal::EndStderrCapture();
  EXPECT_EQ(RealStderr(), std::string(kLimit, 'x') + "\n" + DroppedLine(kChunk * kChunks - kLimit));
}

// With a bound of 8, "1234567\n" fits exactly. For "12345678\n", 8 bytes are kept and a newline
// closes them, and the original newline is the 1 byte dropped. For "1234567\nabc\n", the kept part
// ends a line and the 4 bytes of "abc\n" are dropped.
TEST_F(StderrCaptureTest, BytesPastTheBoundAreDroppedAndCountedInOneLine) {
  struct Case {
    const char* name;
    std::string written;
    std::string shown;
  };
  const Case cases[] = {
      {.name = "within the bound", .written = "abc\n", .shown = "abc\n"},
      {.name = "up to the bound exactly", .written = "1234567\n", .shown = "1234567\n"},
      {.name = "one byte past, mid-line", .written = "12345678\n", .shown = "12345678\n" + DroppedLine(1)},
      {.name = "past the bound after a line", .written = "1234567\nabc\n", .shown = "1234567\n" + DroppedLine(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file keeps every earlier case's output, so only what this case added is compared.
    const std::size_t before = RealStderr().size();
    ASSERT_TRUE(terminal::BeginStderrCapture(8));
    WriteStderr(c.written);
    terminal::EndStderrCapture();
    EXPECT_EQ(RealStderr().substr(before), c.shown);
  }
}

// The crash's handler, as the terminal's fatal-signal handler calls it.
void EndCaptureAndDie(int signal) {
  // SA_RESETHAND has already restored the default action, so raising the signal again ends the
  // process with it.
  terminal::EndStderrCaptureInSignalHandler();
  std::raise(signal);
}

// The child sends descriptor 2 into a pipe, writes two lines while captured and aborts. The parent
// reads until end of file and expects both lines, in order, and death by SIGABRT. A failed Begin
// makes the child exit with status 2, and the status check then fails.
TEST_F(StderrCaptureTest, ACrashRightAfterAWriteStillShowsItAfterWhatCameBefore) {
  // The reader may or may not have taken the last words when the signal comes: both ways.
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(pipeFds[1], STDERR_FILENO);
      close(pipeFds[0]);
      close(pipeFds[1]);
      struct sigaction action {};
      action.sa_handler = EndCaptureAndDie;
      action.sa_flags = SA_RESETHAND | SA_NODEFER;
      sigaction(SIGABRT, &action, nullptr);
      if (!terminal::BeginStderrCapture()) _exit(2);
      std::fputs("kept before\n", stderr);
      // Gives the capture a chance to take the first line before the second is written, so the
      // runs cover both timings.
      usleep(1000);
      std::fputs("terminate called after throwing an instance of 'std::bad_alloc'\n", stderr);
      std::abort();
    }
    // The parent's write end must be closed, or the read below never sees end of file.
    close(pipeFds[1]);
    std::string shown;
    char buffer[4096];
    ssize_t count;
    while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0) shown.append(buffer, static_cast<std::size_t>(count));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "status " << status;
    EXPECT_EQ(shown, "kept before\nterminate called after throwing an instance of 'std::bad_alloc'\n");
  }
}

// Opens the named pseudo-terminal's slave side once more, or a path.
int OpenNode(const char* path) { return open(path, O_RDWR | O_NOCTTY | O_CLOEXEC); }

// The check is true only when descriptor 2 is the same terminal as the given descriptor, even if
// it was opened separately. Another terminal, /dev/null, a pipe and a file are all false.
// /dev/null compared with itself is also false, so being the same file is not enough.
TEST_F(StderrCaptureTest, OnlyTheDialogsOwnTerminalCountsAsStandardErrorBeingIt) {
  const int first = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  const int second = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  for (const int master : {first, second}) {
    grantpt(master);
    unlockpt(master);
  }
  const int drawnOn = OpenNode(ptsname(first));
  const int sameTerminal = OpenNode(ptsname(first));
  const int otherTerminal = OpenNode(ptsname(second));
  const int devNull = OpenNode("/dev/null");
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  struct Case {
    const char* name;
    int stderrFd;
    int terminalFd;
    bool isTerminal;
  };
  const Case cases[] = {
      {.name = "the same terminal, opened apart", .stderrFd = sameTerminal, .terminalFd = drawnOn, .isTerminal = true},
      {.name = "another terminal", .stderrFd = otherTerminal, .terminalFd = drawnOn, .isTerminal = false},
      {.name = "2>/dev/null", .stderrFd = devNull, .terminalFd = drawnOn, .isTerminal = false},
      {.name = "/dev/null against itself", .stderrFd = devNull, .terminalFd = devNull, .isTerminal = false},
      {.name = "2>|pipe", .stderrFd = pipeFds[1], .terminalFd = drawnOn, .isTerminal = false},
      {.name = "2>file", .stderrFd = STDERR_FILENO, .terminalFd = drawnOn, .isTerminal = false},
  };
  // Keeps the fixture's file, which "2>file" stands for, and puts it back after the cases.
  const int ownStderr = dup(STDERR_FILENO);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dup2(c.stderrFd == STDERR_FILENO ? ownStderr : c.stderrFd, STDERR_FILENO);
    EXPECT_EQ(terminal::StderrIsTerminal(c.terminalFd), c.isTerminal);
  }
  dup2(ownStderr, STDERR_FILENO);
  for (const int fd :
       {ownStderr, drawnOn, sameTerminal, otherTerminal, devNull, pipeFds[0], pipeFds[1], first, second}) {
    close(fd);
  }
}

}  // namespace
