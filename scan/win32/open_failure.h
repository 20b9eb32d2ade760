// Why a Windows port could not be opened: its status and the explanation printed on stderr,
// starting with the name of the program that prints it. Windows' alone: Linux explains its own
// failed opens (scan/linux/port_failure.h).
#pragma once

#include <windows.h>

#include <string>

#include "scan/port_outcome.h"

namespace scan {

// CreateFileA failed with `error`: absent (no such port), busy (another program has it open:
// Windows opens a port for one handle at a time) or an error, with the system's words for it.
PortOutcome FailedOpen(const std::string& portName, DWORD error);

}  // namespace scan
