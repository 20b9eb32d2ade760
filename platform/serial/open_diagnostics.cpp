/*
 * Builds the standard-error sentence for a failed port open, and finds the group name that the
 * permission remedy quotes.
 */
#include "platform/serial/open_diagnostics.h"

#include <grp.h>
#include <sys/stat.h>

#include <cstring>

namespace serial {

namespace {

std::string DeviceName(int comNumber, const std::string& path) {
  return "COM" + std::to_string(comNumber) + " (" + path + ")";
}

}  // namespace

std::string ExplainOpenFailure(int comNumber, const std::string& path, const OpenedTerminal& failure,
                               const std::string& group) {
  const std::string device = "instrument-search: " + DeviceName(comNumber, path);
  const std::string cause = std::strerror(failure.error);
  switch (failure.failure) {
    case OpenFailure::kBusy:
      // The holder description from the open is preferred; without one, the errno text stands in.
      return device + " is held by another program (" + (failure.heldBy.empty() ? cause : failure.heldBy) +
             "); close that program, then search again";
    case OpenFailure::kDenied:
      return device + ": permission denied; the device belongs to the group \"" + group +
             "\": join it with \"sudo usermod -aG " + group + " $USER\", then log out and in again";
    case OpenFailure::kOther:
      return device + " cannot be opened: " + cause;
    case OpenFailure::kNone:
    case OpenFailure::kAbsent:
    case OpenFailure::kNotTerminal:
      // These outcomes, and kStaleMark, kNotSerialPort and kOwnTerminal, which no case names, all
      // end in the empty string.
      break;
  }
  return {};
}

std::string DeviceGroupOf(const std::string& path) {
  struct stat device {};
  // A device that cannot be examined falls back to the group name "dialout".
  if (::stat(path.c_str(), &device) != 0) return "dialout";
  if (const group* owner = ::getgrgid(device.st_gid)) return owner->gr_name;
  // A gid with no group entry is printed as its number, for example "20".
  return std::to_string(device.st_gid);
}

}  // namespace serial
