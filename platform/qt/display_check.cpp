#include "platform/qt/display_check.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace qt_window {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Opens and closes a connection to the X server named by DISPLAY, authentication included.
// libxcb is loaded at run time: Qt's X11 platform plugin depends on it anyway.
bool XServerAnswers() {
  void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!xcb) return true;  // cannot ask; let the toolkit try
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
  bool answers = true;
  if (connect && hasError && disconnect) {
    void* connection = connect(nullptr, nullptr);
    answers = hasError(connection) == 0;
    disconnect(connection);
  }
  dlclose(xcb);
  return answers;
}

std::string X11Problem() {
  const std::string display = Env("DISPLAY");
  if (display.empty()) return "DISPLAY is not set";
  if (!XServerAnswers()) return "cannot open the display \"" + display + "\"";
  return {};
}

std::string WaylandProblem() {
  if (Env("WAYLAND_DISPLAY").empty()) return "WAYLAND_DISPLAY is not set";
  return {};
}

std::string PlatformProblem(std::string_view platform, Displays displays) {
  if (platform == "xcb") return X11Problem();
  if (platform.starts_with("wayland")) return WaylandProblem();
  // offscreen draws into memory, minimal nowhere: the toolkit starts, and nobody sees a window.
  if (displays == Displays::kSeen && (platform == "offscreen" || platform == "minimal")) {
    return "QT_QPA_PLATFORM=" + std::string(platform) + " shows no window";
  }
  return {};  // vnc, framebuffers: nothing to check beforehand
}

}  // namespace

std::string DisplayProblem(Displays displays) {
  // QT_QPA_PLATFORM may list several platforms (";"), each with options after ":".
  std::string platforms = Env("QT_QPA_PLATFORM");
  if (platforms.empty()) platforms = "xcb";
  std::string first;
  std::string_view rest = platforms;
  while (!rest.empty()) {
    const std::string_view entry = rest.substr(0, rest.find(';'));
    rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    const std::string problem = PlatformProblem(entry.substr(0, entry.find(':')), displays);
    if (problem.empty()) return {};
    if (first.empty()) first = problem;
  }
  return first;
}

}  // namespace qt_window
