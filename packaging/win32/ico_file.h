// An icon resource as an .ico file, the form a resource script's ICON statement reads.
#pragma once

#include <string>

#include "platform/window/dialog_template.h"

namespace rc_script {

// Every image of `icon` as a 16-colour device-independent bitmap with its mask, in the order
// of the table.
std::string IcoFile(const window::IconResource& icon);

}  // namespace rc_script
