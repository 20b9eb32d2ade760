// Lock files of the UUCP convention. Programs that do not use flock (minicom, some vendor
// tools) mark a port as theirs with a file "LCK..ttyUSB0" in /run/lock holding their process
// number. This program honours such marks but never writes one.
#pragma once

#include <sys/types.h>

#include <cstddef>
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

// What stands under a lock file's name. The lock directories are writable by every user, so
// it may be anything: a FIFO would block an open for ever, a device would be acted on by one.
// Only a regular file is read: looked at first without following a link, then opened without
// blocking or following a link and checked again, since the name may be replaced in between,
// and read up to kLongestLockFile bytes.
struct LockFileContent {
  // The process number it holds: in the HDB form (ten ASCII characters, right-aligned, then a
  // newline; words after the number, as minicom writes them, are allowed) or the old 4-byte
  // binary form. nullopt when there is no such file, it cannot be read, it is longer than any
  // lock or it holds neither form.
  std::optional<pid_t> owner;
  // What the name is instead of a regular file ("a FIFO", "a symbolic link"); null when it is
  // a regular file or there is nothing under the name.
  const char* notAFile = nullptr;
};

// Both forms fit in far less; a longer file is no lock of either kind.
inline constexpr std::size_t kLongestLockFile = 64;

LockFileContent ReadLockFile(const std::filesystem::path& lockFile);

struct LiveLock {
  std::filesystem::path file;
  pid_t owner;
};

struct LockLook {
  std::optional<LiveLock> live;
  // A sentence for each name of a lock that is no regular file, and is therefore no lock
  // ("/run/lock/LCK..ttyUSB0 is a FIFO, not a lock file: it is ignored"); escaped for a
  // terminal (EscapeForTerminal), without the program's name.
  std::vector<std::string> warnings;
};

// The first lock of `device` in `directories` whose owner is running. A lock whose process
// is gone is stale and ignored; so is one naming no process (0 or below: kill would ask about
// a process group) or this very process (which writes none: its number was reused). A name
// that is no regular file is no lock either, and is named in the warnings.
LockLook FindLiveLock(const std::filesystem::path& device, const std::filesystem::path& devRoot,
                      const std::vector<std::filesystem::path>& directories);

}  // namespace serial
