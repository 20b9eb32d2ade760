#include "platform/serial/uucp_lock.h"

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace serial {

namespace {

namespace fs = std::filesystem;

// Both forms fit in far less; a larger file is no lock of either kind.
constexpr std::size_t kLongestLockFile = 128;

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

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

std::optional<pid_t> BinaryOwner(std::string_view bytes) {
  if (bytes.size() != sizeof(std::int32_t)) return std::nullopt;
  std::int32_t owner = 0;
  std::memcpy(&owner, bytes.data(), sizeof owner);  // written by the locker in its own byte order
  return static_cast<pid_t>(owner);
}

bool Runs(pid_t process) {
  if (process <= 0 || process == ::getpid()) return false;
  return ::kill(process, 0) == 0 || errno == EPERM;  // EPERM: it runs, as another user
}

}  // namespace

std::vector<fs::path> DefaultLockDirectories() { return {"/run/lock", "/var/lock"}; }

std::vector<std::string> LockFileNames(const fs::path& device, const fs::path& devRoot) {
  std::error_code error;
  const fs::path real = fs::canonical(device, error);
  if (error) return {};
  const fs::path root = fs::weakly_canonical(devRoot, error);
  std::vector<std::string> names;
  const fs::path below = error ? fs::path() : real.lexically_relative(root);
  if (!below.empty() && *below.begin() != "..") {
    std::string joined;
    for (const fs::path& part : below) joined += (joined.empty() ? "" : "_") + part.string();
    names.push_back("LCK.." + joined);
  }
  const std::string bare = "LCK.." + real.filename().string();
  if (names.empty() || names.front() != bare) names.push_back(bare);
  return names;
}

std::optional<pid_t> LockFileOwner(const fs::path& lockFile) {
  std::ifstream file(lockFile, std::ios::binary);
  if (!file) return std::nullopt;
  std::string content(kLongestLockFile + 1, '\0');
  file.read(content.data(), static_cast<std::streamsize>(content.size()));
  content.resize(static_cast<std::size_t>(file.gcount()));
  if (content.size() > kLongestLockFile) return std::nullopt;
  if (const auto owner = TextOwner(content)) return owner;
  return BinaryOwner(content);
}

std::optional<LiveLock> FindLiveLock(const fs::path& device, const fs::path& devRoot,
                                     const std::vector<fs::path>& directories) {
  const std::vector<std::string> names = LockFileNames(device, devRoot);
  for (const fs::path& directory : directories) {
    for (const std::string& name : names) {
      const fs::path file = directory / name;
      const std::optional<pid_t> owner = LockFileOwner(file);
      if (owner && Runs(*owner)) return LiveLock{file, *owner};
    }
  }
  return std::nullopt;
}

}  // namespace serial
