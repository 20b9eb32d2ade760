// A private X server for tests that need the real X11 platform: Xvfb on a display number it
// picks itself, ready for connections once started, ended when the object goes.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>

namespace test_support {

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
  const std::string& Display() const { return display_; }

 private:
  XvfbServer(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}

  pid_t pid_;
  std::string display_;
};

// The display the test run's own X server serves; empty when the run has none.
const std::string& TestDisplay();

}  // namespace test_support
