/*
 * Decides whether another program holds a device through a UUCP lock file, and only reads, never
 * writing or removing a lock. FindLiveLock gets the candidate names from LockFileNames and walks
 * each distinct lock directory. It reads each name through ReadLockFile, which opens only regular
 * files, and checks the stored process number with Runs. The first running owner ends the search.
 * Each name that is not a regular file adds an escaped warning.
 */
#include "platform/serial/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/text/terminal_escape.h"

namespace serial {

namespace {

namespace fs = std::filesystem;

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Leading blanks are skipped, and the number must be followed by the end or a blank: "
// 1234\n" gives 1234, while "1234x" or an empty text gives nullopt. Values outside the 32-bit
// range are refused.
std::optional<pid_t> TextOwner(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  long owner = 0;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), owner);
  if (error != std::errc() || end == text.data() + start) return std::nullopt;
  if (end != text.data() + text.size() && !IsBlank(*end)) return std::nullopt;
  if (owner > INT32_MAX || owner < INT32_MIN) return std::nullopt;
  return static_cast<pid_t>(owner);
}

// Only exactly four bytes count as the binary form.
std::optional<pid_t> BinaryOwner(std::string_view bytes) {
  if (bytes.size() != sizeof(std::int32_t)) return std::nullopt;
  std::int32_t owner = 0;
  std::memcpy(&owner, bytes.data(), sizeof owner);  // written by the locker in its own byte order
  return static_cast<pid_t>(owner);
}

std::optional<pid_t> OwnerIn(std::string_view content) {
  // Text is tried first, so a four-byte file such as "123\n" is read as the number 123, not as
  // binary.
  if (const auto owner = TextOwner(content)) return owner;
  return BinaryOwner(content);
}

const char* KindOfNonFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "no regular file";
}

// Up to `limit` bytes from the start of the file.
std::string ReadAtMost(int fd, std::size_t limit) {
  // The buffer is sized to the limit and then cut to what arrived; end of file or a read error
  // stops the loop early.
  std::string content(limit, '\0');
  std::size_t length = 0;
  while (length < limit) {
    const ssize_t n = ::read(fd, content.data() + length, limit - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    length += static_cast<std::size_t>(n);
  }
  content.resize(length);
  return content;
}

// /var/lock is usually a link to /run/lock: each folder is looked in once, by the first name
// given for it, and one that is not there has nothing to look at.
std::vector<fs::path> DistinctFolders(const std::vector<fs::path>& directories) {
  // A folder whose canonical path cannot be found is skipped. One that resolves to a folder
  // already seen is dropped, and the first name given for it is kept.
  std::vector<fs::path> distinct;
  std::vector<fs::path> seen;
  for (const fs::path& directory : directories) {
    std::error_code error;
    const fs::path real = fs::canonical(directory, error);
    if (error || std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
    seen.push_back(real);
    distinct.push_back(directory);
  }
  return distinct;
}

bool Runs(pid_t process) {
  // Zero or below would make kill address a process group, and this process writes no locks, so
  // its own number can only be a reused one.
  if (process <= 0 || process == ::getpid()) return false;
  return ::kill(process, 0) == 0 || errno == EPERM;  // EPERM: it runs, as another user
}

}  // namespace

std::vector<fs::path> DefaultLockDirectories() { return {"/run/lock", "/var/lock"}; }

std::vector<std::string> LockFileNames(const fs::path& device, const fs::path& devRoot) {
  std::error_code error;
  // A device that cannot be resolved gives no names, so no lock is found for it.
  const fs::path real = fs::canonical(device, error);
  if (error) return {};
  const fs::path root = fs::weakly_canonical(devRoot, error);
  std::vector<std::string> names;
  // If devRoot cannot be resolved, or the device lies outside it (the relative path starts with
  // ".."), only the bare name is offered.
  const fs::path below = error ? fs::path() : real.lexically_relative(root);
  if (!below.empty() && *below.begin() != "..") {
    std::string joined;
    for (const fs::path& part : below) joined += (joined.empty() ? "" : "_") + part.string();
    names.push_back("LCK.." + joined);
  }
  // For /dev/pts/3 the names are "LCK..pts_3" and then "LCK..3". For /dev/ttyUSB0 both forms are
  // "LCK..ttyUSB0", so it is listed once.
  const std::string bare = "LCK.." + real.filename().string();
  if (names.empty() || names.front() != bare) names.push_back(bare);
  return names;
}

LockFileContent ReadLockFile(const fs::path& lockFile) {
  struct stat named {};
  // Nothing under the name gives no owner and no warning.
  if (::lstat(lockFile.c_str(), &named) != 0) return {};
  if (!S_ISREG(named.st_mode)) return {.owner = std::nullopt, .notAFile = KindOfNonFile(named.st_mode)};
  const int fd = ::open(lockFile.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  // O_NOFOLLOW makes opening a symlink fail with ELOOP, which is reported as a symbolic link.
  // Other open failures give no warning.
  if (fd < 0) return {.owner = std::nullopt, .notAFile = errno == ELOOP ? KindOfNonFile(S_IFLNK) : nullptr};
  struct stat opened {};
  // The name may have been replaced since the lstat, so the opened file is checked again. A failed
  // fstat leaves the mode zero, which reports "no regular file".
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return {.owner = std::nullopt, .notAFile = KindOfNonFile(opened.st_mode)};
  }
  // Reading one byte past the limit separates a file of exactly 64 bytes from a longer one, and 65
  // bytes gives no owner.
  const std::string content = ReadAtMost(fd, kLongestLockFile + 1);
  ::close(fd);
  if (content.size() > kLongestLockFile) return {};
  return {.owner = OwnerIn(content)};
}

LockLook FindLiveLock(const fs::path& device, const fs::path& devRoot, const std::vector<fs::path>& directories) {
  const std::vector<std::string> names = LockFileNames(device, devRoot);
  LockLook look;
  // Directories form the outer loop and names the inner one. A live lock returns at once with only
  // the warnings gathered before it.
  for (const fs::path& directory : DistinctFolders(directories)) {
    for (const std::string& name : names) {
      const fs::path file = directory / name;
      const LockFileContent content = ReadLockFile(file);
      if (content.notAFile) {
        look.warnings.push_back(
            EscapeForTerminal(file.string() + " is " + content.notAFile + ", not a lock file: it is ignored"));
      }
      if (content.owner && Runs(*content.owner)) {
        look.live = LiveLock{file, *content.owner};
        return look;
      }
    }
  }
  return look;
}

}  // namespace serial
