// Whether a program runs, by the name the kernel gives its processes (/proc/PID/comm, which
// every user may read, even where the process's open files are hidden).
#pragma once

#include <filesystem>
#include <string_view>

namespace serial {

// Whether a process under `procRoot` has the name `name` (the first 15 bytes of its program's
// file name, as comm holds it: "ModemManager", "brltty").
bool ProgramRuns(std::string_view name, const std::filesystem::path& procRoot = "/proc");

}  // namespace serial
