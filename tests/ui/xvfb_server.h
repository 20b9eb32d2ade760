// A private X server for tests that need the real X11 platform: Xvfb on a display number it
// picks itself, ready for connections once started, ended when the object goes.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>

namespace testsupport {

class XvfbServer {
 public:
  // Starts Xvfb and waits until it accepts connections; nothing when Xvfb is not installed.
  // Aborts the run when it is installed but does not come up.
  static std::optional<XvfbServer> Start();

  XvfbServer(XvfbServer&& other) noexcept;
  XvfbServer& operator=(XvfbServer&&) = delete;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer();

  // The value for DISPLAY, e.g. ":93".
  const std::string& Display() const { return m_display; }

 private:
  XvfbServer(pid_t pid, std::string display) : m_pid(pid), m_display(std::move(display)) {}

  pid_t m_pid;
  std::string m_display;
};

// The display the test run's own X server serves; empty when the run has none.
const std::string& TestDisplay();

}  // namespace testsupport
