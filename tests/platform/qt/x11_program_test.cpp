// The program itself, started as a user starts it, on a private X server: what it leaves to
// the toolkit (processes it starts), how it takes a standard error nobody reads, and how it
// lives with a real window manager (openbox).
#include <X11/keysym.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/qt/child_program.h"
#include "tests/platform/qt/x11_windows.h"
#include "tests/platform/qt/xtest_keyboard.h"
#include "tests/platform/qt/xvfb_server.h"

namespace {

using test_support::ChildProgram;
using test_support::EnvChange;

const std::string kProgram = IS_PROGRAM_PATH;
const std::string kMainTitle = "Поиск приборов ВАРНИСТ";
const std::string kAboutTitle = "О программе";

std::string Xprop(const std::string& display, unsigned long window) {
  char command[256];
  std::snprintf(command, sizeof command, "xprop -display %s -id 0x%lx _MOTIF_WM_HINTS WM_NORMAL_HINTS 2>&1",
                display.c_str(), window);
  std::string output;
  if (FILE* pipe = popen(command, "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  return output;
}

// What xprop shows of the hints a window publishes for the window manager.
struct PublishedHints {
  bool minimize;        // _MOTIF_WM_HINTS: the minimise function
  bool maximize;        // _MOTIF_WM_HINTS: the maximise function
  std::string minSize;  // WM_NORMAL_HINTS, "479 by 231"
  std::string maxSize;
};

PublishedHints ReadHints(const std::string& display, unsigned long window) {
  const std::string shown = Xprop(display, window);
  PublishedHints hints{};
  // _MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = flags, functions, decorations, input mode, status
  const std::size_t motif = shown.find("_MOTIF_WM_HINTS) = ");
  if (motif != std::string::npos) {
    unsigned long flags = 0;
    unsigned long functions = 0;
    std::sscanf(shown.c_str() + motif + 19, "%lx, %lx", &flags, &functions);
    // With MWM_FUNC_ALL (1) the other bits name the functions left out.
    const bool all = (functions & 1) != 0;
    hints.minimize = ((functions & 8) != 0) != all;
    hints.maximize = ((functions & 16) != 0) != all;
  }
  const auto size = [&](const char* label) {
    const std::size_t at = shown.find(label);
    if (at == std::string::npos) return std::string();
    const std::size_t from = at + std::string(label).size();
    return shown.substr(from, shown.find('\n', from) - from);
  };
  hints.minSize = size("program specified minimum size: ");
  hints.maxSize = size("program specified maximum size: ");
  return hints;
}

class ProgramOnX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<test_support::XvfbServer> started = test_support::XvfbServer::Start();
    if (!started) GTEST_SKIP() << "Xvfb is not installed";
    server_.emplace(std::move(*started));
    char pattern[] = "/tmp/is-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    runtimeDir_ = pattern;
    windows_.emplace(Display());
    keyboard_.emplace(Display());
    ASSERT_TRUE(windows_->IsOpen());
    ASSERT_TRUE(keyboard_->IsReady()) << "no XTest on " << Display();
  }
  void TearDown() override {
    if (!runtimeDir_.empty()) std::filesystem::remove_all(runtimeDir_);
  }

  const std::string& Display() const { return server_->Display(); }

  // As a desktop session without a session bus starts the program.
  std::vector<EnvChange> ProgramEnvironment() const {
    return {{"DISPLAY", Display()},
            {"INSTRUMENT_SEARCH_PORTS", ""},
            {"XDG_RUNTIME_DIR", runtimeDir_},
            {"QT_QPA_PLATFORM", std::nullopt},
            {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}};
  }

  // Waits until the window titled `title` shows and has the keyboard; 0 if it does not. The
  // bound is generous: a program starting on a loaded machine under a window manager took
  // more than 10 s once.
  unsigned long WaitForKeyboardOn(const std::string& title) {
    unsigned long window = 0;
    const bool ready = QTest::qWaitFor(
        [&] {
          window = windows_->Find(title);
          return window != 0 && windows_->Shows(window) && windows_->FocusWindow() == window;
        },
        30000);
    if (!ready) {
      ADD_FAILURE() << "\"" << title << "\": " << (window == 0 ? "no such window" : "found")
                    << (window != 0 && windows_->Shows(window) ? ", shows" : ", does not show")
                    << (window != 0 && windows_->FocusWindow() == window ? ", has the keyboard" : ", no keyboard");
    }
    return ready ? window : 0;
  }

  std::optional<int> RunUntilEscape(ChildProgram& program, const std::function<void()>& act);

  std::optional<test_support::XvfbServer> server_;
  std::string runtimeDir_;
  std::optional<test_support::X11Windows> windows_;
  std::optional<test_support::XTestKeyboard> keyboard_;
};

// Runs the program's window until Escape closes it: `act` acts on the shown main window
// first. Returns the program's wait status.
std::optional<int> ProgramOnX11Test::RunUntilEscape(ChildProgram& program, const std::function<void()>& act) {
  const unsigned long main = WaitForKeyboardOn(kMainTitle);
  EXPECT_NE(main, 0u) << "the main window did not show: " << test_support::DescribeWaitStatus(program.WaitForExit(0));
  if (main == 0) return program.WaitForExit(0);
  act();
  keyboard_->Tap(XK_Escape);
  return program.WaitForExit(10000);
}

TEST_F(ProgramOnX11Test, StartsNoProcessOfItsOwn) {
  // Without a session bus Qt's D-Bus support would start `dbus-launch --autolaunch`, and with
  // dbus-x11 installed that bus would outlive the program.
  struct Case {
    const char* name;
    std::optional<std::string> sessionBus;
  } cases[] = {
      {"no session bus address", std::nullopt},
      {"an empty one", ""},
  };
  const std::string strace = test_support::FindProgram("strace");
  ASSERT_FALSE(strace.empty()) << "strace is not installed (scripts/setup installs it)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = runtimeDir_ + "/execve.log";
    std::vector<EnvChange> env = ProgramEnvironment();
    env.push_back({"DBUS_SESSION_BUS_ADDRESS", c.sessionBus});
    // LeakSanitizer cannot run under ptrace and aborts the program at exit: in a sanitizer
    // build the traced program checks everything but leaks (the untraced runs check those).
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    env.push_back({"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0"});
    ChildProgram traced({strace, "-f", "-qq", "-e", "trace=execve", "-o", log, kProgram}, env);
    const std::optional<int> status = RunUntilEscape(traced, [] {});
    EXPECT_EQ(test_support::DescribeWaitStatus(status), "exited with status 0");

    std::ifstream file(log);
    std::string line;
    std::string calls;
    int count = 0;
    while (std::getline(file, line)) {
      if (line.find("execve(") == std::string::npos) continue;
      ++count;
      calls += line + "\n";
    }
    EXPECT_EQ(count, 1) << "only the program itself is executed:\n" << calls;
  }
}

TEST_F(ProgramOnX11Test, AStandardErrorNobodyReadsIsNoReasonToDie) {
  // As in `instrument-search 2>&1 | head -n 3`: the trace goes on after the reader has gone.
  struct Case {
    const char* name;
    bool readerStays;
  } cases[] = {
      {"a reader: Start writes the trace", true},
      {"the reader gone: the writes fail, the program goes on", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    std::vector<EnvChange> env = ProgramEnvironment();
    env.push_back({"INSTRUMENT_SEARCH_TRACE", "1"});
    ChildProgram program({kProgram}, env, ends[1]);
    close(ends[1]);
    if (!c.readerStays) close(ends[0]);
    // Start, which writes the COM port map on standard error.
    const std::optional<int> status = RunUntilEscape(program, [&] { keyboard_->Tap(XK_Return); });
    EXPECT_EQ(test_support::DescribeWaitStatus(status), "exited with status 0");
    if (c.readerStays) {
      std::string written;
      char buffer[4096];
      for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) written.append(buffer, got);
      close(ends[0]);
      EXPECT_NE(written.find("COM port map"), std::string::npos) << written;
    }
  }
}

// Under a real window manager, which draws the frames, minimises and restores.
class ProgramUnderOpenboxTest : public ProgramOnX11Test {
 protected:
  void SetUp() override {
    ProgramOnX11Test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string openbox = test_support::FindProgram("openbox");
    ASSERT_FALSE(openbox.empty()) << "openbox is not installed (scripts/setup installs it)";
    openbox_.emplace(std::vector<std::string>{openbox, "--sm-disable"}, std::vector<EnvChange>{{"DISPLAY", Display()}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows_->HasWindowManager(); }, 10000)) << "openbox did not start";
  }

  std::optional<ChildProgram> openbox_;
};

TEST_F(ProgramUnderOpenboxTest, WindowsPublishTheirTemplatesAndAMinimisedAboutBoxComesBack) {
  ChildProgram program({kProgram}, ProgramEnvironment());
  const std::optional<int> status = RunUntilEscape(program, [&] {
    const unsigned long main = windows_->Find(kMainTitle);
    struct Case {
      const char* title;
      bool minimize;     // the template's minimize box
      const char* size;  // the client area, fixed
    };
    const auto expectHints = [&](const Case& c, unsigned long window) {
      SCOPED_TRACE(c.title);
      const PublishedHints hints = ReadHints(Display(), window);
      EXPECT_EQ(hints.minimize, c.minimize) << Xprop(Display(), window);
      EXPECT_FALSE(hints.maximize) << Xprop(Display(), window);
      EXPECT_EQ(hints.minSize, c.size);
      EXPECT_EQ(hints.maxSize, c.size);
    };
    expectHints({"main window", true, "479 by 231"}, main);

    // The main window has a minimize box: minimised it stays so until it is asked back.
    ASSERT_TRUE(windows_->IconifyAndWaitUntilHidden(main, 5000));
    QTest::qWait(300);
    EXPECT_FALSE(windows_->Shows(main));
    windows_->Deiconify(main);
    ASSERT_NE(WaitForKeyboardOn(kMainTitle), 0u);

    keyboard_->Tap(XK_F1);
    const unsigned long about = WaitForKeyboardOn(kAboutTitle);
    ASSERT_NE(about, 0u) << "F1 opens the About box";
    expectHints({"About box", false, "326 by 296"}, about);

    // openbox offers to minimise the About box all the same, and minimises its owner with it.
    ASSERT_TRUE(windows_->IconifyAndWaitUntilHidden(about, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows_->Shows(about) && windows_->Shows(main); }, 5000))
        << "the About box and the main window are back";
    ASSERT_NE(WaitForKeyboardOn(kAboutTitle), 0u);
    keyboard_->Tap(XK_Escape);
    ASSERT_NE(WaitForKeyboardOn(kMainTitle), 0u);
  });
  EXPECT_EQ(test_support::DescribeWaitStatus(status), "exited with status 0");
}

}  // namespace
