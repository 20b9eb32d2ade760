// What the program's process settles before anything else runs, the toolkit included.
#pragma once

namespace qt_window {

// A write to a standard error nobody reads fails instead of ending the program, and the
// toolkit starts no process of its own (see process_setup.cpp).
void PrepareProcess();

}  // namespace qt_window
