#include "platform/serial/device_holders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/serial/terminal_kind.h"

namespace serial {

namespace {

bool IsProcessNumber(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return false;
  }
  return true;
}

// The pseudo-terminal a /dev/ptmx descriptor serves: "tty-index:" in its fdinfo (Linux 4.20 on).
std::optional<unsigned> PtyIndexOfMaster(int procFd, const std::string& pid, const char* descriptor) {
  const std::string fdinfo = pid + "/fdinfo/" + descriptor;
  const int file = ::openat(procFd, fdinfo.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  char text[512];
  const ssize_t length = ::read(file, text, sizeof text - 1);
  ::close(file);
  if (length <= 0) return std::nullopt;
  text[length] = '\0';
  const char* field = std::strstr(text, "tty-index:");
  unsigned index = 0;
  if (field == nullptr || std::sscanf(field, "tty-index: %u", &index) != 1) return std::nullopt;
  return index;
}

// Since Linux 6.2 the size of /proc/PID/fd is the number of the process's descriptors, which
// every user may read; older kernels give 0 for every process. -1 when the process has gone.
long long DescriptorCount(int procFd, const std::string& pid) {
  struct stat listing {};
  return ::fstatat(procFd, (pid + "/fd").c_str(), &listing, 0) == 0 ? static_cast<long long>(listing.st_size) : -1;
}

enum class Listing { kRead, kGone, kHidden };

struct Descriptors {
  Listing listing = Listing::kRead;
  bool device = false;  // one of them is the device
  bool farEnd = false;  // one of them is the master side of the device's pseudo-terminal
};

// What the descriptors of process `pid` hold. The list is read with getdents64 itself: opendir
// would add an fstat and an fcntl for each of the processes looked at before every exchange.
// statx with AT_STATX_DONT_SYNC takes what the kernel has cached, so a descriptor of a file on
// a network or FUSE file system never waits for its server.
Descriptors DescriptorsOf(int procFd, const std::string& pid, dev_t device, std::optional<unsigned> ptyIndex) {
  Descriptors held;
  const int listing = ::openat(procFd, (pid + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) {
    // A process that ended meanwhile held nothing; one that may not be looked at might.
    held.listing = errno == ENOENT ? Listing::kGone : Listing::kHidden;
    return held;
  }
  const dev_t master = PtyMultiplexerDevice();
  alignas(dirent64) char entries[8192];
  for (ssize_t length;
       held.listing == Listing::kRead && (length = ::getdents64(listing, entries, sizeof entries)) > 0;) {
    for (ssize_t offset = 0; offset < length;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      offset += entry->d_reclen;
      struct statx file {};
      if (entry->d_name[0] == '.') continue;
      if (::statx(listing, entry->d_name, AT_STATX_DONT_SYNC, STATX_TYPE, &file) != 0) {
        // A process that even root may not trace (one with capabilities this one lacks) lists
        // its descriptors but hides where they lead: the rest would be refused alike.
        if (errno != EACCES) continue;
        held.listing = Listing::kHidden;
        break;
      }
      if (!S_ISCHR(file.stx_mode)) continue;
      const dev_t number = makedev(file.stx_rdev_major, file.stx_rdev_minor);
      if (number == device) held.device = true;
      if (number == master && ptyIndex && PtyIndexOfMaster(procFd, pid, entry->d_name) == ptyIndex) held.farEnd = true;
    }
  }
  ::close(listing);
  return held;
}

}  // namespace

HolderSearch FindOtherHolder(dev_t device, const std::filesystem::path& procRoot) {
  HolderSearch search;
  DIR* processes = ::opendir(procRoot.c_str());
  if (processes == nullptr) {
    search.incomplete = true;
    return search;
  }
  const int procFd = ::dirfd(processes);
  const std::string self = std::to_string(::getpid());
  const std::optional<unsigned> ptyIndex = PseudoTerminalIndex(device);
  // This look keeps /proc open, so where the kernel counts descriptors ours are more than 0.
  // Most processes are kernel threads without any: each is passed over at the cost of a stat.
  const bool counted = DescriptorCount(procFd, self) > 0;
  while (const dirent* entry = ::readdir(processes)) {
    if (!IsProcessNumber(entry->d_name) || entry->d_name == self) continue;
    const std::string pid = entry->d_name;
    if (counted && DescriptorCount(procFd, pid) <= 0) continue;
    const Descriptors held = DescriptorsOf(procFd, pid, device, ptyIndex);
    if (held.listing == Listing::kHidden) search.incomplete = true;
    if (held.device && !held.farEnd) {
      const auto number = static_cast<pid_t>(std::stol(pid));
      search.holder = ProcessRef{number, NameOfProcess(number, procRoot)};
      break;
    }
  }
  ::closedir(processes);
  return search;
}

std::optional<ProcessRef> FlockHolder(dev_t fileSystem, ino_t inode, const std::filesystem::path& procRoot) {
  // Lines like "1: FLOCK  ADVISORY  WRITE 4242 00:1a:3 0 EOF", and "1: -> FLOCK ..." for a
  // waiter; the file system's major and minor in hex, the inode in decimal.
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(fileSystem), minor(fileSystem),
                static_cast<unsigned long long>(inode));
  std::ifstream locks(procRoot / "locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, file;
    long pid = 0;
    fields >> number >> kind;
    if (kind != "FLOCK" || !(fields >> advisory >> access >> pid >> file) || file != wanted) continue;
    if (pid <= 0 || pid == ::getpid()) return std::nullopt;
    return ProcessRef{static_cast<pid_t>(pid), NameOfProcess(static_cast<pid_t>(pid), procRoot)};
  }
  return std::nullopt;
}

std::string NameOfProcess(pid_t pid, const std::filesystem::path& procRoot) {
  std::ifstream comm(procRoot / std::to_string(pid) / "comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

std::string Describe(const ProcessRef& process) {
  const std::string number = "PID " + std::to_string(process.pid);
  return process.name.empty() ? number : process.name + ", " + number;
}

}  // namespace serial
