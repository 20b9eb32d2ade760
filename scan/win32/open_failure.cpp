/*
 * Maps a CreateFileA error to a port status and an attributed message that ends with the system's
 * text for that error.
 */
#include "scan/win32/open_failure.h"

#include "platform/text/stderr_messages.h"
#include "scan/win32/system_error.h"

namespace scan {

PortOutcome FailedOpen(const std::string& portName, DWORD error) {
  const std::string cause = " (" + SystemErrorText(error) + ")";
  // Any error not named below is reported as kError.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {PortStatus::kAbsent, messages::Attributed(portName + " is not there" + cause)};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return {PortStatus::kBusy, messages::Attributed(portName + " is in use by another program" + cause)};
    default:
      return {PortStatus::kError, messages::Attributed(portName + " cannot be opened" + cause)};
  }
}

}  // namespace scan
