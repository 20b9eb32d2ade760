#include "platform/terminal/stderr_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace terminal {

namespace {

// Where the reader thread is, so that a dying process does not read the pipe under it.
enum class ReaderStep { kWaiting, kCopying, kStopped };

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free && std::atomic<ReaderStep>::is_always_lock_free,
              "a signal handler reads the capture's state");

constexpr int kFirstFreeDescriptor = 3;
// A dying process waits at most this long for the reader to finish the bytes it is copying.
constexpr int kFreezeWaitSteps = 100;
constexpr long kFreezeWaitStepNs = 1'000'000;

// Process-wide, like descriptor 2 itself; a signal handler takes no context. Only the reader
// thread writes the kept bytes and their length; everyone else reads them after the length.
struct Capture {
  std::atomic<int> originalFd{-1};  // the real standard error, while descriptor 2 is the pipe
  int pipeReadFd = -1;              // non-blocking: a read takes what is there
  int stopReadFd = -1;
  int stopWriteFd = -1;
  std::unique_ptr<char[]> kept;
  std::size_t limit = 0;
  std::atomic<std::size_t> keptLength{0};  // stored after the bytes it covers
  std::atomic<std::size_t> dropped{0};
  std::atomic<bool> frozen{false};  // a signal handler has taken the pipe over
  std::atomic<ReaderStep> step{ReaderStep::kWaiting};
  std::thread reader;
};

Capture g_capture;

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Async-signal-safe.
void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

// The line that stands for the dropped bytes, built without allocating (async-signal-safe).
class DroppedNote {
 public:
  DroppedNote(std::size_t dropped, bool midLine) {
    if (midLine) Append("\n");
    Append("(");
    AppendNumber(dropped);
    Append(dropped == 1 ? " more byte" : " more bytes");
    Append(" of standard error dropped here; run with 2>FILE to keep them all)\n");
  }
  const char* Text() const { return text_; }
  std::size_t Length() const { return length_; }

 private:
  void Append(const char* text) {
    while (*text != '\0' && length_ < sizeof text_) text_[length_++] = *text++;
  }
  void AppendNumber(std::size_t value) {
    char digits[24];
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0);
    while (count > 0 && length_ < sizeof text_) text_[length_++] = digits[--count];
  }

  char text_[128];
  std::size_t length_ = 0;
};

// Async-signal-safe: the bytes the reader has published, then the dropped-bytes line.
void WriteKept(const Capture& capture, int fd) {
  const std::size_t length = capture.keptLength.load(std::memory_order_acquire);
  WriteAll(fd, capture.kept.get(), length);
  const std::size_t dropped = capture.dropped.load();
  if (dropped == 0) return;
  const DroppedNote note(dropped, length > 0 && capture.kept[length - 1] != '\n');
  WriteAll(fd, note.Text(), note.Length());
}

// Takes what the pipe holds now, the first bytes into memory and the rest counted. Returns
// false when the thread is done: no writer is left, or a signal handler has taken over.
bool TakeAvailable(Capture& capture) {
  char discarded[4096];
  for (;;) {
    // Announced before the check, so a handler that freezes after it waits for this copy.
    capture.step.store(ReaderStep::kCopying);
    if (capture.frozen.load()) return false;
    const std::size_t length = capture.keptLength.load(std::memory_order_relaxed);
    const bool room = length < capture.limit;
    const ssize_t count = room ? read(capture.pipeReadFd, capture.kept.get() + length, capture.limit - length)
                               : read(capture.pipeReadFd, discarded, sizeof discarded);
    if (count > 0 && room)
      capture.keptLength.store(length + static_cast<std::size_t>(count), std::memory_order_release);
    if (count > 0 && !room) capture.dropped.fetch_add(static_cast<std::size_t>(count));
    capture.step.store(ReaderStep::kWaiting);
    if (count > 0 || (count < 0 && errno == EINTR)) continue;
    return count < 0 && errno == EAGAIN;  // 0: the last writer has gone
  }
}

void ReadUntilStopped(Capture& capture) {
  for (;;) {
    pollfd fds[2] = {{capture.pipeReadFd, POLLIN, 0}, {capture.stopReadFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
    // What was written before the stop is in the pipe already, and is taken first.
    if (!TakeAvailable(capture) || fds[1].revents != 0) break;
  }
  capture.step.store(ReaderStep::kStopped);
}

// The thread starts with every signal blocked, so the handlers run on the user-interface thread.
bool StartReader(Capture& capture) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  bool started = true;
  try {
    capture.reader = std::thread(ReadUntilStopped, std::ref(capture));
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

// The reader takes what is still in the pipe, then ends.
void StopReader(Capture& capture) {
  if (!capture.reader.joinable()) return;
  const char stop = 0;
  WriteAll(capture.stopWriteFd, &stop, 1);
  capture.reader.join();
}

// Stops the reader and frees everything but the original descriptor.
void Release(Capture& capture) {
  StopReader(capture);
  CloseIfOpen(capture.pipeReadFd);
  CloseIfOpen(capture.stopReadFd);
  CloseIfOpen(capture.stopWriteFd);
  capture.kept.reset();
  capture.limit = 0;
  capture.keptLength = 0;
  capture.dropped = 0;
  capture.frozen = false;
  capture.step = ReaderStep::kWaiting;
}

// The pipes and the memory. Returns the pipe's write end, or -1.
int Prepare(Capture& capture, std::size_t limit) {
  int data[2];
  int stop[2];
  if (pipe2(data, O_CLOEXEC) != 0) return -1;
  capture.pipeReadFd = data[0];
  if (pipe2(stop, O_CLOEXEC) == 0) {
    capture.stopReadFd = stop[0];
    capture.stopWriteFd = stop[1];
    capture.kept.reset(new (std::nothrow) char[limit]);
    capture.limit = limit;
  }
  if (capture.stopReadFd < 0 || !capture.kept || fcntl(capture.pipeReadFd, F_SETFL, O_NONBLOCK) != 0) {
    close(data[1]);
    return -1;
  }
  return data[1];
}

}  // namespace

bool StderrIsTerminal(int terminalFd) {
  struct stat error {};
  struct stat terminal {};
  return isatty(STDERR_FILENO) && fstat(STDERR_FILENO, &error) == 0 && fstat(terminalFd, &terminal) == 0 &&
         S_ISCHR(terminal.st_mode) && error.st_rdev == terminal.st_rdev;
}

bool BeginStderrCapture(std::size_t limit) {
  Capture& capture = g_capture;
  if (capture.originalFd.load() >= 0) return false;
  std::fflush(stderr);
  const int writeFd = Prepare(capture, limit);
  const int original = writeFd >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, kFirstFreeDescriptor) : -1;
  const bool swapped = original >= 0 && StartReader(capture) && dup2(writeFd, STDERR_FILENO) == STDERR_FILENO;
  if (writeFd >= 0) close(writeFd);
  if (!swapped) {
    if (original >= 0) close(original);
    Release(capture);
    return false;
  }
  capture.originalFd.store(original);
  return true;
}

void EndStderrCapture() {
  Capture& capture = g_capture;
  const int original = capture.originalFd.load();
  if (original < 0) return;
  std::fflush(stderr);
  dup2(original, STDERR_FILENO);
  capture.originalFd.store(-1);
  close(original);
  // Everything written before descriptor 2 was put back is in the pipe: the reader takes it all.
  StopReader(capture);
  WriteKept(capture, STDERR_FILENO);
  Release(capture);
}

void EndStderrCaptureInSignalHandler() {
  Capture& capture = g_capture;
  const int original = capture.originalFd.exchange(-1);
  if (original < 0) return;
  dup2(original, STDERR_FILENO);
  capture.frozen.store(true);
  const timespec step{0, kFreezeWaitStepNs};
  for (int i = 0; i < kFreezeWaitSteps && capture.step.load() == ReaderStep::kCopying; ++i) nanosleep(&step, nullptr);
  WriteKept(capture, original);
  // What the dying process wrote last (an abort's message, say) may not have been taken yet.
  char rest[4096];
  ssize_t count;
  while ((count = read(capture.pipeReadFd, rest, sizeof rest)) > 0)
    WriteAll(original, rest, static_cast<std::size_t>(count));
}

}  // namespace terminal
