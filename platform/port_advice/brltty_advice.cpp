/*
 * Builds a one-sentence advice about brltty from checks for fixed paths under a system root and a
 * check for its process under a proc root. An error from fs::exists counts as absence. WayToStopIt
 * chooses between disabling the packaged udev rule and masking the service, according to which
 * rule file is present.
 */
#include "platform/port_advice/brltty_advice.h"

#include <initializer_list>
#include <system_error>

#include "platform/port_advice/running_programs.h"

namespace serial {

namespace {

namespace fs = std::filesystem;

bool AnyExists(const fs::path& root, std::initializer_list<const char*> paths) {
  // With the error_code form, an unreadable path does not throw: it counts as absent, and the next
  // path is tried.
  std::error_code error;
  for (const char* path : paths) {
    if (fs::exists(root / path, error)) return true;
  }
  return false;
}

bool BrlttyInstalled(const fs::path& systemRoot) {
  return AnyExists(systemRoot, {"usr/bin/brltty", "bin/brltty", "var/lib/dpkg/info/brltty.list"});
}

// A rule of the same name in /etc/udev/rules.d overrides the packaged one; a link to /dev/null
// disables it.
std::string WayToStopIt(const fs::path& systemRoot) {
  if (AnyExists(systemRoot, {"usr/lib/udev/rules.d/85-brltty.rules", "lib/udev/rules.d/85-brltty.rules"})) {
    return "keep it and disable its udev rule with \"sudo ln -s /dev/null /etc/udev/rules.d/85-brltty.rules\"";
  }
  return "keep it and stop it with \"sudo systemctl mask --now brltty.service\"";
}

}  // namespace

std::optional<std::string> BrlttyAdvice(const fs::path& systemRoot, const fs::path& procRoot) {
  const bool installed = BrlttyInstalled(systemRoot);
  const bool running = ProgramRuns("brltty", procRoot);
  if (!installed && !running) return std::nullopt;
  // For example, installed but not running gives "is installed", and running without any installed
  // file gives "runs".
  const std::string state = installed && running ? "is installed and running" : installed ? "is installed" : "runs";
  return "brltty (the braille display program) " + state +
         " and takes adapters like this one away from their serial driver: remove it with \"sudo apt remove brltty\", "
         "or " +
         WayToStopIt(systemRoot) + ", then plug the adapter in again";
}

}  // namespace serial
