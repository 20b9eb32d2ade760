#include "platform/serial/terminal_device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/serial/device_holders.h"
#include "platform/serial/open_refusal.h"
#include "platform/serial/uucp_lock.h"

namespace serial {

namespace {

OpenFailure FailureOf(int error) {
  switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return OpenFailure::kAbsent;
    case EWOULDBLOCK:
    case EBUSY:
      return OpenFailure::kBusy;
    case EACCES:
    case EPERM:
      return OpenFailure::kDenied;
    case ENOTTY:
      return OpenFailure::kNotTerminal;
    default:
      return OpenFailure::kOther;
  }
}

OpenedTerminal Failed(int error) {
  OpenedTerminal failed;
  failed.failure = FailureOf(error);
  failed.error = error;
  return failed;
}

OpenedTerminal CloseAfterFailure(int fd, int error) {
  ::close(fd);
  return Failed(error);
}

OpenedTerminal HeldBy(std::string what, std::string holder) {
  OpenedTerminal held = Failed(EBUSY);
  held.heldBy = std::move(what);
  held.holderName = std::move(holder);
  return held;
}

OpenedTerminal LockFileHold(const LiveLock& lock) {
  const std::string name = NameOfProcess(lock.owner);
  return HeldBy("its lock file " + lock.file.string() + " names process " + std::to_string(lock.owner) +
                    (name.empty() ? "" : " (" + name + ")"),
                name);
}

// The descriptor that holds the lock can be another program's even where the look at the
// device's holders passed it by (the far end of a pseudo-terminal); /proc/locks names it.
OpenedTerminal FlockHold(const struct stat& node) {
  const std::optional<ProcessRef> holder = FlockHolder(node.st_dev, node.st_ino);
  if (!holder) return HeldBy("it holds a lock on the device with flock", "");
  return HeldBy(Describe(*holder) + ", holds a lock on it with flock", holder->name);
}

// The kernel refused a non-root open because of exclusive mode (EBUSY), while the look found no
// program holding the device.
OpenedTerminal StaleMark(bool holdersUnseen) {
  OpenedTerminal stale = Failed(EBUSY);
  stale.failure = OpenFailure::kStaleMark;
  stale.holdersUnseen = holdersUnseen;
  return stale;
}

enum class ExclusiveMode { kOff, kOn, kUnknown };

// TIOCGEXCL (Linux 3.8 on) is the only way to see the mark as root, whom it does not stop.
ExclusiveMode ExclusiveModeOf(int fd) {
  int exclusive = 0;
  if (::ioctl(fd, TIOCGEXCL, &exclusive) != 0) return ExclusiveMode::kUnknown;
  return exclusive != 0 ? ExclusiveMode::kOn : ExclusiveMode::kOff;
}

std::optional<speed_t> SpeedOf(DWORD baudRate) {
  static constexpr std::pair<DWORD, speed_t> kSpeeds[] = {
      {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
      {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
      {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
  };
  for (const auto& [rate, speed] : kSpeeds) {
    if (rate == baudRate) return speed;
  }
  return std::nullopt;
}

bool IsPlain8N1(const DCB& settings) {
  return settings.ByteSize == 8 && settings.Parity == NOPARITY && settings.StopBits == ONESTOPBIT &&
         !settings.fOutxCtsFlow && !settings.fOutxDsrFlow && !settings.fOutX && !settings.fInX;
}

termios RawLine(termios line, speed_t speed) {
  cfmakeraw(&line);  // no CR/LF translation, no stripping, no output processing, no IXON
  line.c_iflag &= ~(IXON | IXOFF | IXANY);
  line.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  line.c_cflag |= CS8 | CLOCAL | CREAD;  // CLOCAL: carrier detect is no handshake of ours
  line.c_cc[VMIN] = 1;                   // with O_NONBLOCK: "no data" is EAGAIN and 0 means hang-up
  line.c_cc[VTIME] = 0;
  cfsetispeed(&line, speed);
  cfsetospeed(&line, speed);
  return line;
}

// tcsetattr reports success when any part applied, so compare what the device kept.
bool SameLine(const termios& wanted, const termios& got) {
  constexpr tcflag_t kControl = CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD;
  return got.c_iflag == wanted.c_iflag && got.c_oflag == wanted.c_oflag && got.c_lflag == wanted.c_lflag &&
         (got.c_cflag & kControl) == (wanted.c_cflag & kControl) && got.c_cc[VMIN] == wanted.c_cc[VMIN] &&
         got.c_cc[VTIME] == wanted.c_cc[VTIME] && cfgetispeed(&got) == cfgetispeed(&wanted) &&
         cfgetospeed(&got) == cfgetospeed(&wanted);
}

// A pseudo-terminal has no modem lines (ENOTTY); nothing to lower there.
bool LowerDtrAndRts(int fd, ModemLines& modemLines) {
  const int error = modemLines.Clear(fd, TIOCM_DTR | TIOCM_RTS);
  return error == 0 || error == ENOTTY || error == EINVAL;
}

// `warnings` gets OpenedTerminal::warnings.
OpenedTerminal OpenOrRefuse(const std::string& path, const std::vector<std::filesystem::path>& lockDirectories,
                            const std::filesystem::path& devRoot, HolderWatch* holderWatch,
                            std::vector<std::string>& warnings) {
  struct stat node {};
  if (::stat(path.c_str(), &node) != 0) return Failed(errno);
  // Before the open: opening a terminal can already disturb the line of the program that
  // holds it, and this program's own terminal must not change at all.
  if (std::optional<OpenedTerminal> refused = RefusalOfNode(node)) return *std::move(refused);
  LockLook locks = FindLiveLock(path, devRoot, lockDirectories);
  warnings = std::move(locks.warnings);
  if (locks.live) return LockFileHold(*locks.live);
  const HolderSearch holders = holderWatch ? holderWatch->BeforeOpen(path, node) : FindOtherHolder(node.st_rdev);
  if (holders.holder) return HeldBy(Describe(*holders.holder), holders.holder->name);
  // O_NOCTTY: the port must never become our controlling terminal, or its hang-up would send
  // us SIGHUP. O_CLOEXEC: a child process must not inherit the descriptor and its lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EBUSY ? StaleMark(holders.incomplete) : Failed(errno);
  if (holderWatch) holderWatch->AfterOwnOpen(node);
  if (!::isatty(fd)) return CloseAfterFailure(fd, ENOTTY);
  // Windows opens serial ports exclusively; flock holds against root as well.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? FlockHold(node) : Failed(error);
  }
  // Only root gets through a mark, and the look found no program holding the port: the mark is
  // stale, so this open takes it over and lifts it at close. Otherwise the mark keeps out
  // programs that open without locking (root excepted). When it cannot be read, it is not set
  // either: the close could not tell whether lifting it is ours to do.
  const ExclusiveMode mode = ExclusiveModeOf(fd);
  const bool marked = mode == ExclusiveMode::kOn || (mode == ExclusiveMode::kOff && ::ioctl(fd, TIOCEXCL) == 0);
  OpenedTerminal opened;
  opened.fd = fd;
  opened.markedExclusive = marked;
  termios line{};
  if (::tcgetattr(fd, &line) == 0) opened.savedLine = line;
  ::tcflush(fd, TCIOFLUSH);
  return opened;
}

}  // namespace

OpenedTerminal OpenTerminalExclusively(const std::string& path,
                                       const std::vector<std::filesystem::path>& lockDirectories,
                                       const std::filesystem::path& devRoot, HolderWatch* holderWatch) {
  std::vector<std::string> warnings;
  OpenedTerminal opened = OpenOrRefuse(path, lockDirectories, devRoot, holderWatch, warnings);
  opened.warnings = std::move(warnings);
  return opened;
}

void CloseTerminal(const OpenedTerminal& opened) {
  if (opened.savedLine) ::tcsetattr(opened.fd, TCSANOW, &*opened.savedLine);
  if (opened.markedExclusive) ::ioctl(opened.fd, TIOCNXCL);
  ::close(opened.fd);
}

bool ConfigureRawLine(int fd, const DCB& settings, ModemLines& modemLines) {
  const std::optional<speed_t> speed = SpeedOf(settings.BaudRate);
  termios current{};
  if (!speed || !IsPlain8N1(settings) || ::tcgetattr(fd, &current) != 0) return false;
  const termios wanted = RawLine(current, *speed);
  termios kept{};
  const bool applied = ::tcsetattr(fd, TCSANOW, &wanted) == 0 && ::tcgetattr(fd, &kept) == 0 && SameLine(wanted, kept);
  const bool linesLowered = LowerDtrAndRts(fd, modemLines);
  return applied && linesLowered;
}

}  // namespace serial
