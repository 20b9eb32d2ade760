// The application manifest of a Windows program (resource type 24, id 1).
#pragma once

#include <string>

#include "packaging/win32/program_resources.h"

namespace rc_script {

// Runs as the user who starts it, system-DPI aware, declared for Windows Vista to Windows 11
// (supportedOS: the system gives the program its current behaviour rather than Vista's); the
// window program also gets common controls version 6 (themed controls), a program asking for it
// UTF-8 as its code page. The assembly's name is the program's, its version and description
// come from the version record.
std::string ApplicationManifest(const ProgramResources& program);

}  // namespace rc_script
