/*
 * Start forks a child that execs Xvfb with -displayfd set to a pipe's write end. The parent reads
 * the display number from the read end, and Xvfb writes it only once it listens, so a returned
 * server is ready for connections. The destructor sends SIGTERM and reaps the child. A move leaves
 * -1 in the source, so only one object ends the server.
 */
#include "tests/platform/qt/xvfb_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "tests/platform/qt/child_program.h"

namespace test_support {

namespace {

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::abort();
}

// Xvfb writes its display number and a newline to this pipe once it listens.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  char c = 0;
  for (;;) {
    const ssize_t got = read(fd, &c, 1);
    // A read cut short by a signal is retried. End of file, meaning Xvfb exited without writing,
    // or any other error stops with whatever was read, often nothing.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') break;
    number += c;
  }
  return number;
}

}  // namespace

std::optional<XvfbServer> XvfbServer::Start() {
  if (test_support::FindProgram("Xvfb").empty()) return std::nullopt;
  int ready[2];
  if (pipe(ready) != 0) Fail("pipe");
  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    // The write end stays open across exec, so Xvfb can write to it by the number passed after
    // -displayfd.
    close(ready[0]);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    const std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent drops its own write end. If Xvfb dies, read then sees end of file instead of
  // blocking forever.
  close(ready[1]);
  const std::string number = ReadDisplayNumber(ready[0]);
  close(ready[0]);
  if (number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::fprintf(stderr, "Xvfb did not start\n");
    std::abort();
  }
  return XvfbServer(pid, ":" + number);
}

XvfbServer::XvfbServer(XvfbServer&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), display_(std::move(other.display_)) {}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace test_support
