// Replacing a file on Linux: a new file beside it (created with O_EXCL under a random name, so
// the user's umask sets its mode as for any file the program makes), fsync, rename(2). A
// symbolic link is followed, so the file it names is replaced and the link stays.
#include "scan/result_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace scan {

namespace {

constexpr int kNameAttempts = 100;

std::string SystemWords(int error) { return std::strerror(error); }

// Every byte of `text` to `fd`; the error, or 0.
int WriteAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

// The file a name leads to, its links followed; the name itself when it leads to nothing yet.
std::string FileBehind(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A pipe, a terminal or another device: written as it is, there is nothing to rename.
std::optional<std::string> WriteInPlace(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return SystemWords(errno);
  const int error = WriteAll(fd, text);
  const int closed = ::close(fd) == 0 ? 0 : errno;
  if (error != 0 || closed != 0) return SystemWords(error != 0 ? error : closed);
  return std::nullopt;
}

// A new file in `folder` named after `base`, open for writing; its path in `name`.
int CreateBeside(const std::string& folder, const std::string& base, std::string& name, int& error) {
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = folder + "/." + base + "." + std::to_string(random() % 1000000000u) + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  error = errno;
  return -1;
}

}  // namespace

std::optional<std::string> ReplaceWithText(const std::string& path, const std::string& text) {
  const std::string target = FileBehind(path);
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) return SystemWords(EISDIR);
    return WriteInPlace(target, text);
  }
  std::string temporary;
  int error = 0;
  const int fd = CreateBeside(FolderOf(target), BaseOf(target), temporary, error);
  if (fd < 0) return SystemWords(error);
  error = WriteAll(fd, text);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error == 0) return std::nullopt;
  ::unlink(temporary.c_str());
  return SystemWords(error);
}

}  // namespace scan
