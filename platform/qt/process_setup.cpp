#include "platform/qt/process_setup.h"

#include <signal.h>

#include <cstdlib>

namespace qt_window {

void PrepareProcess() {
  // Standard error may be a pipe whose reader has gone (`instrument-search 2>&1 | head -n 3`):
  // the trace and the explanations written there then fail with EPIPE instead of ending the
  // program with SIGPIPE. The program starts no process that would inherit this.
  signal(SIGPIPE, SIG_IGN);
  // Without a session bus address, Qt's D-Bus support has libdbus fork and execute
  // `dbus-launch --autolaunch`, which with dbus-x11 installed starts a bus that outlives the
  // program. The program starts no process: where no bus is named, there is none to use. A
  // bus the session names is left to Qt (accessibility, the desktop's settings).
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr || *bus == '\0') setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace qt_window
