// Held keys on the real X11 platform: the X server repeats a key held down, and Qt marks the
// repeated presses. A held key presses a button once, and a held Escape ends one dialog.
#include <X11/keysym.h>

#include <QKeyEvent>

#include "platform/serial/fake/fake_device.h"
#include "tests/platform/qt/qt_window_fixture.h"
#include "tests/platform/qt/xtest_keyboard.h"
#include "tests/platform/qt/xvfb_server.h"

namespace {

// Counts the key presses the application receives that Qt marks as repeated.
class RepeatCounter : public QObject {
 public:
  RepeatCounter() { qApp->installEventFilter(this); }
  ~RepeatCounter() override { qApp->removeEventFilter(this); }
  int Repeats() const { return repeats_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Each key event reaches the filter once per object it passes; count it at its window.
    if (event->type() == QEvent::KeyPress && watched->isWindowType() && static_cast<QKeyEvent*>(event)->isAutoRepeat())
      ++repeats_;
    return QObject::eventFilter(watched, event);
  }

 private:
  int repeats_ = 0;
};

class X11HeldKeyTest : public QtWindowTest {
 protected:
  void SetUp() override {
    if (test_support::TestDisplay().empty()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(keyboard_.IsReady()) << "no XTest on " << test_support::TestDisplay();
    device_.SetPresence(1, serial::FakeDevice::Presence::kPresent);
  }

  // Waits until the server gives the keyboard to the dialog's window.
  bool KeyboardGoesTo(HWND dialog) {
    return QTest::qWaitFor([&] { return keyboard_.FocusWindow() == Widget(dialog).winId(); });
  }

  // Holds `keysym` down long enough for the server to repeat it, then lets it go.
  void Hold(unsigned long keysym) {
    keyboard_.Press(keysym);
    QTest::qWait(kHoldMs);
    keyboard_.Release(keysym);
    QTest::qWait(100);
  }

  // Xvfb repeats a held key after 660 ms, then every 40 ms.
  static constexpr int kHoldMs = 1200;

  test_support::XTestKeyboard keyboard_{test_support::TestDisplay()};
  serial::FakeDevice device_;
  serial::ScopedBackend installed_{device_};
};

TEST_F(X11HeldKeyTest, AKeyHeldOnTheFocusedStopPressesItOnce) {
  struct Case {
    const char* name;
    unsigned long keysym;
  } cases[] = {
      // Stop disables itself, so the repeats would press the default button, Start.
      {"Enter", XK_Return},
      {"Space", XK_space},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunMainWindow([&](HWND main) {
      window::ClickButton(main, IDC_START);
      SetFocus(GetDlgItem(main, IDC_STOP));
      ASSERT_EQ(QApplication::focusWidget(), Button(main, IDC_STOP));
      ASSERT_TRUE(KeyboardGoesTo(main));
      const RepeatCounter counter;
      Hold(c.keysym);
      ASSERT_GT(counter.Repeats(), 0) << "the server repeated the held key";

      EXPECT_TRUE(Button(main, IDC_START)->isEnabled()) << "Stop was pressed and Start was not";
      EXPECT_FALSE(window::WindowOf(main)->IsTimerRunning(SEARCH_TIMER_ID));
      const std::string_view log = Log(main);
      EXPECT_EQ(log.substr(0, log.find('\n') + 1), Cp1251("Обнаружено последовательных портов: 1\r\n"));
      EXPECT_EQ(log.find(Cp1251("Обнаружено"), 1), std::string_view::npos) << "no second search";
      EXPECT_NE(log.find(Cp1251("Поиск остановлен")), std::string_view::npos);
      EXPECT_FALSE(window::WindowOf(main)->IsEnding());
      window::ClickButton(main, IDC_EXIT);
    });
  }
}

TEST_F(X11HeldKeyTest, EscapeHeldInTheAboutBoxClosesTheBoxAndNotTheMainWindow) {
  RunMainWindow([&](HWND main) {
    const RepeatCounter counter;
    bool boxClosed = false;
    WhenDialogOpens(main, [&](HWND about) {
      ASSERT_TRUE(KeyboardGoesTo(about));
      keyboard_.Press(XK_Escape);
      boxClosed = QTest::qWaitFor([&] {
        const window::Window* box = window::WindowOf(about);
        return box == nullptr || box->IsEnding();
      });
    });
    window::ChooseSystemCommand(main, IDM_ABOUT);
    ASSERT_TRUE(boxClosed);
    // The key is still down: its repeats now reach the main window.
    QTest::qWait(kHoldMs);
    keyboard_.Release(XK_Escape);
    QTest::qWait(100);
    ASSERT_GT(counter.Repeats(), 0) << "the server repeated the held key";
    EXPECT_FALSE(window::WindowOf(main)->IsEnding());
    window::ClickButton(main, IDC_EXIT);
  });
}

}  // namespace
