// A Windows error code in words, for the explanations on standard error.
#pragma once

#include <windows.h>

#include <string>

namespace scan {

// The system's own text for `error` (FormatMessage, in the user's language) as UTF-8, without
// the line end and the final full stop it comes with: "Access is denied". "error N" when the
// system has no text for it.
std::string SystemErrorText(DWORD error);

// Whether a read or write that failed with `error` means the device is gone: what Windows
// answers for a USB adapter pulled out with its port open (the call is refused, the device is
// not connected, it was removed).
bool MeansDeviceGone(DWORD error);

}  // namespace scan
