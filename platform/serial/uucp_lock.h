// Lock files of the UUCP convention. Programs that do not use flock (minicom, some vendor
// tools) mark a port as theirs with a file "LCK..ttyUSB0" in /run/lock holding their process
// number. This program honours such marks but never writes one.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace serial {

// Where Debian and most other systems keep them (/var/lock is usually a link to /run/lock).
std::vector<std::filesystem::path> DefaultLockDirectories();

// The names a lock of `device` may have, after symlinks are resolved (/dev/serial/by-id/...):
// its path below `devRoot` with '/' as '_' ("LCK..ttyUSB0", "LCK..pts_3"), then the bare last
// component ("LCK..3") when that differs. Empty when the device does not exist.
std::vector<std::string> LockFileNames(const std::filesystem::path& device, const std::filesystem::path& devRoot);

// The process number in a lock file: in the HDB form (ten ASCII characters, right-aligned,
// then a newline; words after the number, as minicom writes them, are allowed) or the old
// 4-byte binary form. nullopt when the file cannot be read or holds neither.
std::optional<pid_t> LockFileOwner(const std::filesystem::path& lockFile);

struct LiveLock {
  std::filesystem::path file;
  pid_t owner;
};

// The first lock of `device` in `directories` whose owner is running. A lock whose process
// is gone is stale and ignored; so is one naming no process (0 or below: kill would ask about
// a process group) or this very process (which writes none: its number was reused).
std::optional<LiveLock> FindLiveLock(const std::filesystem::path& device, const std::filesystem::path& devRoot,
                                     const std::vector<std::filesystem::path>& directories);

}  // namespace serial
