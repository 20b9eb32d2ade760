// Which other process has a terminal device open, looked up in /proc the way fuser does: every
// descriptor of every process is compared by device number (st_rdev), so a symlink or another
// node of the same device counts as the device. Costs one directory read per process and one
// stat per descriptor; nothing is opened on the device itself.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace serial {

struct ProcessRef {
  pid_t pid = 0;
  std::string name;  // /proc/PID/comm; empty when the process has gone
};

struct HolderSearch {
  std::optional<ProcessRef> holder;  // the first process found
  // Some processes' descriptors could not be looked at: without root, those of other users.
  bool incomplete = false;
};

// A process other than this one that has `device` open. A process that holds the master side
// of the pseudo-terminal `device` is the line's far end (the simulator, a terminal emulator,
// sshd), not a holder, even where it keeps a descriptor of the slave open too.
HolderSearch FindOtherHolder(dev_t device, const std::filesystem::path& procRoot = "/proc");

// The process that holds the flock recorded in /proc/locks for the file `inode` on the file
// system `fileSystem` (st_dev and st_ino of the device node), when that is another process.
std::optional<ProcessRef> FlockHolder(dev_t fileSystem, ino_t inode, const std::filesystem::path& procRoot = "/proc");

// /proc/PID/comm without its line end; empty when the process has gone.
std::string NameOfProcess(pid_t pid, const std::filesystem::path& procRoot = "/proc");

// "cat, PID 4242", or "PID 4242" when the name is not known.
std::string Describe(const ProcessRef& process);

}  // namespace serial
