/*
 * Checks DisplayProblem against QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY: an empty string when
 * a display can be used, otherwise a one-line reason. ScopedEnv sets each variable for a single
 * case and restores it afterwards, so later cases and tests see the environment they started with.
 */
#include "platform/qt/display_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or with nullopt, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied, because a later setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // A variable that did not exist before is removed rather than set to empty.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DisplayCheck, SaysWhyNoDisplayCanBeReached) {
  struct Case {
    const char* name;
    std::optional<std::string> platform;
    std::optional<std::string> display;
    std::optional<std::string> wayland;
    const char* problemContains;  // null: no problem
  } cases[] = {
      {"offscreen needs no display", "offscreen", std::nullopt, std::nullopt, nullptr},
      {"default platform without DISPLAY", std::nullopt, std::nullopt, std::nullopt, "DISPLAY is not set"},
      {"xcb with an empty DISPLAY", "xcb", "", std::nullopt, "DISPLAY is not set"},
      {"xcb with a display nobody serves", "xcb", ":4711", std::nullopt, "cannot open the display \":4711\""},
      {"xcb with options and no display", "xcb:nograb", std::nullopt, std::nullopt, "DISPLAY is not set"},
      {"wayland without a compositor", "wayland", std::nullopt, std::nullopt, "WAYLAND_DISPLAY"},
      {"a fallback list with offscreen", "xcb;offscreen", std::nullopt, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three are built in this order and restored in reverse at the end of each iteration; a
    // nullopt field unsets the variable for that case.
    const ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
    const ScopedEnv display("DISPLAY", c.display);
    const ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    const std::string problem = qt_window::DisplayProblem(qt_window::Displays::kAny);
    if (c.problemContains) {
      EXPECT_NE(problem.find(c.problemContains), std::string::npos) << problem;
      // The reason must fit on one line.
      EXPECT_EQ(problem.find('\n'), std::string::npos);
    } else {
      EXPECT_EQ(problem, "");
    }
  }
}

// To choose the window, it must show somewhere: offscreen and minimal count as no display.
TEST(DisplayCheck, ForAWindowSomeoneSeesOffscreenAndMinimalAreNoDisplay) {
  // Here the whole string is compared exactly, and WAYLAND_DISPLAY is left as the environment has
  // it.
  struct Case {
    const char* name;
    const char* platform;
    std::optional<std::string> display;
    const char* problem;
  } cases[] = {
      {"offscreen", "offscreen", std::nullopt, "QT_QPA_PLATFORM=offscreen shows no window"},
      {"offscreen beside a display", "offscreen", ":0", "QT_QPA_PLATFORM=offscreen shows no window"},
      {"minimal, with options", "minimal:enable_fonts", std::nullopt, "QT_QPA_PLATFORM=minimal shows no window"},
      {"a fallback list says why its first failed", "xcb;offscreen", std::nullopt, "DISPLAY is not set"},
      {"vnc shows the window to its viewers", "vnc", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
    const ScopedEnv display("DISPLAY", c.display);
    // "offscreen beside a display" shows that DISPLAY=":0" does not rescue offscreen, and vnc
    // needs no DISPLAY to count as seen.
    EXPECT_EQ(qt_window::DisplayProblem(qt_window::Displays::kSeen), c.problem);
  }
}

}  // namespace
