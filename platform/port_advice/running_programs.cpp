#include "platform/port_advice/running_programs.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include "platform/serial/device_holders.h"

namespace serial {

namespace {

// The process number a /proc entry is named by; nullopt for the other entries ("self", "net").
std::optional<pid_t> ProcessNumberOf(const std::string& name) {
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (name.empty() || error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return pid;
}

}  // namespace

bool ProgramRuns(std::string_view name, const std::filesystem::path& procRoot) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(procRoot, error), end; !error && it != end; it.increment(error)) {
    const std::optional<pid_t> pid = ProcessNumberOf(it->path().filename().string());
    if (pid && NameOfProcess(*pid, procRoot) == name) return true;
  }
  return false;
}

}  // namespace serial
