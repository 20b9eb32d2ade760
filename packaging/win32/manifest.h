// The application manifest of the Windows program (resource type 24, id 1).
#pragma once

#include <string>

#include "platform/window/dialog_template.h"

namespace rc_script {

// Common controls version 6 (themed controls), system-DPI aware, runs as the user who starts
// it; the assembly's version and description come from the version record.
std::string ApplicationManifest(const window::VersionRecord& version);

}  // namespace rc_script
