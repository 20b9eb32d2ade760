// The backend that serves the program: COM numbers looked up in the COM port map and opened as
// terminal devices. Where it looks and which modem-line calls it makes are given when it is
// made, so tests run one on a fake tree or with a recorder while the program's uses the
// machine's own.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/port_advice/serial_drivers.h"
#include "platform/serial/holder_watch.h"
#include "platform/serial/modem_lines.h"
#include "platform/serial/serial_backend.h"
#include "platform/serial/uucp_lock.h"

namespace serial {

struct PosixSetup {
  std::filesystem::path sysfsRoot = "/sys";  // where discovery looks for serial devices and their adapters
  std::filesystem::path devRoot = "/dev";    // where their nodes are
  // The kernel's module tables, which tell why an adapter that is plugged in has no port.
  std::filesystem::path modulesDir = RunningKernelModules();
  // Where other programs' UUCP lock files are looked for (read only).
  std::vector<std::filesystem::path> lockDirectories = DefaultLockDirectories();
  ModemLines* modemLines = &SystemModemLines();
  // How long what the watch on a port's node cannot see may go unlooked for (holder_watch.h).
  std::chrono::milliseconds fullHolderLookInterval = kFullHolderLookInterval;
};

std::unique_ptr<Backend> MakePosixBackend(const PosixSetup& setup = {});

}  // namespace serial
