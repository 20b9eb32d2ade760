/*
 * Opens the instrument's end of a serial line, either a new pseudo-terminal or a named serial
 * device, sets it to raw 9600 8N1 and wraps the descriptors in a SimLine that closes them. Each
 * factory builds the SimLine as soon as its descriptors exist, so a later step that throws still
 * closes them.
 */
#include "tools/instrument-sim/sim_line.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace sim {

namespace {

// Reads errno when the throw is built, so it must follow the failing call before anything else can
// change errno.
[[noreturn]] void ThrowErrno(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// Raw 9600 8N1 without flow control: no echo, no line editing, no byte translated or dropped.
termios RawLineSettings() {
  termios settings{};
  cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | CSTOPB | PARENB);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  cfsetispeed(&settings, B9600);
  cfsetospeed(&settings, B9600);
  return settings;
}

void SetNonBlockingCloseOnExec(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) ThrowErrno("fcntl");
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) < 0) ThrowErrno("fcntl");
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

SimLine SimLine::OpenPseudoTerminal() {
  int master = -1;
  int slave = -1;
  termios settings = RawLineSettings();
  // The settings go to openpty itself, so the far end is already raw before any program can open
  // its path.
  if (openpty(&master, &slave, nullptr, &settings, nullptr) < 0) ThrowErrno("openpty");
  // Wrapped before the flags are set, so a throw below closes both descriptors through the
  // destructor.
  SimLine line(master, slave, {});
  SetNonBlockingCloseOnExec(master);
  SetNonBlockingCloseOnExec(slave);
  char name[256] = {};
  if (ttyname_r(slave, name, sizeof name) != 0) ThrowErrno("ttyname_r");
  line.path_ = name;
  return line;
}

SimLine SimLine::OpenDevice(const std::string& path) {
  // O_NOCTTY keeps the device from becoming this process's controlling terminal; O_NONBLOCK keeps
  // open from waiting for carrier.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowErrno(path);
  SimLine line(fd, -1, path);
  const termios settings = RawLineSettings();
  if (tcsetattr(fd, TCSANOW, &settings) < 0) ThrowErrno(path + ": tcsetattr");
  tcflush(fd, TCIOFLUSH);
  return line;
}

SimLine::SimLine(int fd, int keptFarEnd, std::string path) : fd_(fd), keptFarEnd_(keptFarEnd), path_(std::move(path)) {}

// The source is left holding -1 in both descriptors, so its destructor closes nothing.
SimLine::SimLine(SimLine&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      keptFarEnd_(std::exchange(other.keptFarEnd_, -1)),
      path_(std::move(other.path_)) {}

SimLine& SimLine::operator=(SimLine&& other) noexcept {
  if (this != &other) {
    Close();
    CloseIfOpen(keptFarEnd_);
    fd_ = std::exchange(other.fd_, -1);
    keptFarEnd_ = std::exchange(other.keptFarEnd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

SimLine::~SimLine() {
  Close();
  CloseIfOpen(keptFarEnd_);
}

std::size_t SimLine::UnreadAtFarEnd() const {
  int unread = 0;
  // TIOCINQ on the kept far end gives the bytes queued there for the program to read; with no far
  // end, or if the query fails, the answer is 0.
  if (keptFarEnd_ < 0 || ioctl(keptFarEnd_, TIOCINQ, &unread) < 0) return 0;
  return static_cast<std::size_t>(unread);
}

// Our far-end descriptor stays open, hung up like every other, until the line is destroyed:
// it keeps the pseudo-terminal's number from going to a new one while whoever used the
// vanished path may still try it.
void SimLine::Close() { CloseIfOpen(fd_); }

}  // namespace sim
