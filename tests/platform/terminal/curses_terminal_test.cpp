// The ncurses terminal on a pseudo-terminal that plays an xterm: what the keys' byte sequences
// become, the escape delay, resizing, signals, a hang-up, the screen's characters and the
// terminal handed back.
#include "platform/terminal/curses_terminal.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using std::chrono::milliseconds;
using terminal::InputEvent;
using terminal::Key;

// The upper bound for waits that are expected to succeed; WaitForInput and WaitForDrawn return as
// soon as their event or text arrives, so the full time is only spent when a test is failing.
constexpr milliseconds kPatience{5000};

// The environment's locale names, set for one test and put back after it.
class LocaleEnvironment {
 public:
  // Saves each of LANG, LC_ALL and LC_CTYPE, or nothing when it is unset, and then unsets it, so
  // the code under test starts with no locale in the environment.
  LocaleEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  // Sets the saved values back and unsets the names that had none, so a variable that was unset
  // stays unset instead of becoming empty.
  ~LocaleEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  static constexpr const char* kNames[] = {"LANG", "LC_ALL", "LC_CTYPE"};
  // The empty optional tells "unset" apart from "set to an empty string".
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Each case starts with all three names cleared and sets just one. The chosen name must be
// returned, and the process's codeset must really be UTF-8 afterwards. An existing UTF-8 locale
// given in LC_ALL is kept as written ("C.utf8"). Unset, C, POSIX and a locale the machine lacks
// all fall back to C.UTF-8.
TEST(CharacterTypeTest, AnythingButAnExistingUtf8LocaleFallsBackToCUtf8) {
  struct Case {
    const char* name;
    const char* value;
    const char* chosen;
  };
  const Case cases[] = {
      {"LANG", nullptr, "C.UTF-8"},
      {"LANG", "C", "C.UTF-8"},
      // What Russian users' SSH clients send, on a machine that has only C.UTF-8.
      {"LANG", "ru_RU.UTF-8", "C.UTF-8"},
      {"LC_ALL", "C.utf8", "C.utf8"},
      {"LC_CTYPE", "POSIX", "C.UTF-8"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that each case restores the environment before the next case
    // clears it again, and no case sees the previous one's setenv.
    const LocaleEnvironment environment;
    if (c.value) setenv(c.name, c.value, 1);
    EXPECT_EQ(terminal::ChooseUtf8CharacterType(), c.chosen) << c.name << "=" << (c.value ? c.value : "(unset)");
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
  }
}

// An xterm of 80 x 24 on a pseudo-terminal: the test writes what its keyboard would send and
// reads what the program draws.
class CursesTerminalTest : public testing::Test {
 protected:
  // The locale variables are cleared only while the character type is chosen; the environment
  // comes back when withoutLocale is destroyed, but the character type stays set for the process.
  CursesTerminalTest() {
    const LocaleEnvironment withoutLocale;
    terminal::ChooseUtf8CharacterType();
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    // Set before the slave is opened and the screen is built, so the terminal first sees 80 x 24.
    SetSize(80, 24);
    const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    input_ = fdopen(slave, "r");
    // Output gets its own descriptor so that each stream owns one, and the destructor can fclose
    // both streams.
    output_ = fdopen(dup(slave), "w");
    // Started before the screen is built, so that what ncurses writes during setup is drained from
    // the master side as it arrives.
    reader_ = std::thread([this] { ReadScreen(); });
    screen_.emplace(input_, output_, "xterm-256color");
    EXPECT_TRUE(screen_->Ready()) << screen_->Problem();
  }

  // The screen is reset first, so that what it writes when handing the terminal back is still
  // read. The reader is stopped only after that. The master is closed only if the hang-up test has
  // not already closed it and set it to -1.
  ~CursesTerminalTest() override {
    screen_.reset();
    stop_ = true;
    reader_.join();
    std::fclose(input_);
    std::fclose(output_);
    if (master_ >= 0) close(master_);
  }

  // winsize lists rows before columns. The slave was opened with O_NOCTTY, so it is not this
  // process's controlling terminal, and the tests raise SIGWINCH themselves after a resize.
  void SetSize(int columns, int rows) {
    const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // Bytes written to the master side arrive as input on the slave side, as a keyboard's would.
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Returns a copy taken under the lock, because the reader thread appends to drawn_ at the same
  // time.
  std::string Drawn() {
    const std::lock_guard lock(mutex_);
    return drawn_;
  }
  void ForgetDrawn() {
    const std::lock_guard lock(mutex_);
    drawn_.clear();
  }
  // Polls every 10 ms, at most 500 times, which is about the 5 seconds of kPatience. It then
  // returns whether the text has appeared anywhere in what was read so far.
  bool WaitForDrawn(const std::string& text) {
    for (int i = 0; i < 500 && Drawn().find(text) == std::string::npos; ++i) usleep(10000);
    return Drawn().find(text) != std::string::npos;
  }

  int master_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  std::optional<terminal::CursesTerminal> screen_;

 private:
  // The 20 ms poll timeout makes stop_ be checked at least that often. A failed or empty read is
  // skipped, and the loop keeps going until stop_ is set.
  void ReadScreen() {
    char buffer[4096];
    while (!stop_) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) continue;
      const std::lock_guard lock(mutex_);
      drawn_.append(buffer, static_cast<std::size_t>(count));
    }
  }

  std::thread reader_;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::string drawn_;
};

// Each byte sequence must become exactly one event, and nothing may be left over, so that a
// sequence's tail is never read as typed characters. Mouse reports count cells from 1: "10;5"
// becomes x 9, y 4.
TEST_F(CursesTerminalTest, KeySequencesBecomeTheDialogsKeys) {
  struct Case {
    const char* what;
    std::string bytes;
    InputEvent event;
  };
  const Case cases[] = {
      {"Tab", "\t", {Key::kTab}},
      {"Shift+Tab", "\033[Z", {Key::kBackTab}},
      {"Enter", "\r", {Key::kEnter}},
      {"Space", " ", {Key::kSpace}},
      {"Ctrl+L", "\f", {Key::kRepaint}},
      {"Alt+Space", "\033 ", {Key::kSystemMenu}},
      {"F10", "\033[21~", {Key::kSystemMenu}},
      {"Shift+F10", "\033[21;2~", {Key::kSystemMenu}},
      {"the Menu key", "\033[29~", {Key::kSystemMenu}},
      {"F1", "\033OP", {Key::kHelp}},
      {"Alt+F4", "\033[1;3S", {Key::kClose}},
      {"Up", "\033OA", {Key::kUp}},
      {"Right", "\033OC", {Key::kRight}},
      {"PgUp", "\033[5~", {Key::kPageUp}},
      {"PgDn", "\033[6~", {Key::kPageDown}},
      {"Home", "\033OH", {Key::kHome}},
      {"End", "\033OF", {Key::kEnd}},
      {"a Cyrillic letter", "ж", {.key = Key::kCharacter, .character = U'ж'}},
      {"a left press", "\033[<0;10;5M", {.key = Key::kPress, .x = 9, .y = 4}},
      {"the wheel up", "\033[<64;3;4M", {.key = Key::kWheelUp, .x = 2, .y = 3}},
      // Alt with a letter means nothing to a dialog; the key after it still arrives.
      {"Alt+x, then Tab", "\033x\t", {Key::kTab}},
      // An unknown sequence is swallowed whole, not typed as "[", "9", "9", "~".
      {"an unknown sequence, then Tab", "\033[99~\t", {Key::kTab}},
  };
  for (const Case& c : cases) {
    Type(c.bytes);
    const std::optional<InputEvent> event = screen_->WaitForInput(kPatience);
    ASSERT_TRUE(event) << c.what;
    EXPECT_EQ(event->key, c.event.key) << c.what;
    EXPECT_EQ(event->character, c.event.character) << c.what;
    EXPECT_EQ(event->x, c.event.x) << c.what;
    EXPECT_EQ(event->y, c.event.y) << c.what;
    // A zero timeout only looks at what is already waiting.
    EXPECT_FALSE(screen_->WaitForInput(milliseconds(0))) << c.what << ": nothing more";
  }
}

// ncurses by default waits a second after a lone ESC for the rest of a sequence. A lone ESC must
// come back as kEscape in well under that time.
TEST_F(CursesTerminalTest, EscapeAloneArrivesWithoutTheSecondThatNcursesWaitsByDefault) {
  const auto start = std::chrono::steady_clock::now();
  Type("\033");
  const std::optional<InputEvent> event = screen_->WaitForInput(kPatience);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(event);
  EXPECT_EQ(event->key, Key::kEscape);
  EXPECT_LT(took, milliseconds(700));
}

// Each signal is raised before WaitForInput is called, so it must be remembered until the next
// wait. A wait with no time limit must still end with it, or the test hangs.
TEST_F(CursesTerminalTest, WaitingEndsWithTheTimeLimitAResizeOrASignal) {
  EXPECT_FALSE(screen_->WaitForInput(milliseconds(30)));

  SetSize(100, 30);
  std::raise(SIGWINCH);
  std::optional<InputEvent> event = screen_->WaitForInput(kPatience);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->key, Key::kResize);
  EXPECT_EQ(screen_->Size().columns, 100);
  EXPECT_EQ(screen_->Size().rows, 30);

  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    std::raise(signal);
    event = screen_->WaitForInput(std::nullopt);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->key, Key::kSignal);
    EXPECT_EQ(event->signal, signal);
  }
}

TEST_F(CursesTerminalTest, ATerminalThatGoesAwayEndsTheProgramAsAHangUp) {
  // Closing the master hangs up the slave side that the screen reads from. Setting master_ to -1
  // keeps the destructor from closing it again.
  close(master_);
  master_ = -1;
  const std::optional<InputEvent> event = screen_->WaitForInput(kPatience);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->key, Key::kSignal);
  EXPECT_EQ(event->signal, SIGHUP);
}

// The fixture cleared the locale variables, yet Cyrillic text and the frame's box-drawing
// characters must reach the terminal as UTF-8. Restore must then leave the alternate screen, show
// the cursor again and turn mouse reporting off.
TEST_F(CursesTerminalTest, DrawsCyrillicAsUtf8WithoutALocaleAndHandsTheTerminalBack) {
  terminal::ScreenGrid grid(80, 24);
  grid.Write(2, 1, U"Поиск приборов ВАРНИСТ");
  grid.Frame({0, 0, 80, 24}, false);
  screen_->Show(grid);
  EXPECT_TRUE(WaitForDrawn("Поиск приборов ВАРНИСТ")) << Drawn();
  EXPECT_TRUE(WaitForDrawn("┌")) << Drawn();
  EXPECT_THAT(Drawn(), testing::HasSubstr("\033[?1049h")) << "the alternate screen";
  screen_->Restore();
  EXPECT_TRUE(WaitForDrawn("\033[?1049l")) << "the normal screen again";
  EXPECT_TRUE(WaitForDrawn("\033[?25h")) << "the cursor shown again";
  EXPECT_TRUE(WaitForDrawn("1000l")) << "mouse reports off";
}

// A handler with its own address, so the test can tell it from both the defaults and the
// terminal's handlers.
void SomeHandler(int) {}

// Handing the terminal back puts back the handlers the process had before, SIGWINCH's (which
// ncurses had replaced) and the fatal signals' included, not the defaults.
TEST_F(CursesTerminalTest, HandingTheTerminalBackRestoresTheHandlersThatWereThere) {
  // The fixture's terminal is handed back first, so the test's handlers go in before a new
  // terminal takes over.
  screen_.reset();
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGSEGV, SIGABRT};
  struct sigaction before[std::size(signals)];
  for (std::size_t i = 0; i < std::size(signals); ++i) {
    struct sigaction ours {};
    ours.sa_handler = SomeHandler;
    sigemptyset(&ours.sa_mask);
    // before[i] receives whatever handler was there; it is put back at the end of the test.
    sigaction(signals[i], &ours, &before[i]);
  }
  screen_.emplace(input_, output_, "xterm-256color");
  ASSERT_TRUE(screen_->Ready());
  struct sigaction during {};
  sigaction(SIGINT, nullptr, &during);
  EXPECT_NE(during.sa_handler, SomeHandler) << "the terminal's own while it is taken over";
  screen_->Restore();
  for (std::size_t i = 0; i < std::size(signals); ++i) {
    SCOPED_TRACE(signals[i]);
    struct sigaction after {};
    // Puts the process's earlier handler back and reads the one that Restore left in place.
    sigaction(signals[i], &before[i], &after);
    EXPECT_EQ(after.sa_handler, SomeHandler);
  }
}

// ForgetDrawn comes first, so the checks see only what the second Show writes. ForgetShown must
// make that Show clear the screen and send every line again, even though the picture is the same.
TEST_F(CursesTerminalTest, AfterForgettingTheScreenTheSamePictureIsDrawnWhole) {
  terminal::ScreenGrid grid(80, 24);
  grid.Write(2, 1, U"Поиск приборов ВАРНИСТ");
  grid.Write(2, 22, U"[ Начать ]");
  screen_->Show(grid);
  ASSERT_TRUE(WaitForDrawn("[ Начать ]")) << Drawn();
  ForgetDrawn();
  screen_->ForgetShown();
  screen_->Show(grid);
  EXPECT_TRUE(WaitForDrawn("\033[H\033[2J")) << "the screen cleared: " << Drawn();
  EXPECT_TRUE(WaitForDrawn("Поиск приборов ВАРНИСТ")) << Drawn();
  EXPECT_TRUE(WaitForDrawn("[ Начать ]")) << "every line, though none changed: " << Drawn();
}

}  // namespace
