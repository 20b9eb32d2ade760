// The main window on the real X11 platform: clicks travel through the X server and the
// application's X socket, so whether a timer tick waits behind input that is already waiting
// depends on how the backend meets Qt's xcb event handling, not on a test calling widgets.
#include <chrono>
#include <thread>

#include "platform/serial/fake/fake_device.h"
#include "tests/platform/qt/qt_window_fixture.h"
#include "tests/platform/qt/xtest_pointer.h"
#include "tests/platform/qt/xvfb_server.h"

namespace {

using test_support::Cp1251Eq;

class X11SearchWindowTest : public QtWindowTest {
 protected:
  void SetUp() override {
    if (test_support::TestDisplay().empty()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(pointer_.IsReady()) << "no XTest on " << test_support::TestDisplay();
    device_.SetPresence(1, serial::FakeDevice::Presence::kPresent);
  }

  // Clicks the control's centre with the real pointer.
  void ClickWithPointer(HWND dialog, int id) {
    const QPoint centre = GlobalCentre(dialog, id);
    pointer_.Click(centre.x(), centre.y());
  }
  static QPoint GlobalCentre(HWND dialog, int id) {
    QWidget* control = Control(dialog, id);
    return control->mapToGlobal(control->rect().center());
  }

  test_support::XTestPointer pointer_{test_support::TestDisplay()};
  serial::FakeDevice device_;
  serial::ScopedBackend installed_{device_};
};

TEST_F(X11SearchWindowTest, StopClickedWhileAPollBlocksTakesEffectBeforeTheNextTick) {
  constexpr int kBlockedAddress = 2;
  QPoint stopCentre;
  bool clickedWhileBlocked = false;
  // The device answers nothing; the blocked address keeps the tick busy for two periods, and
  // the user clicks Stop meanwhile, so the click waits in the X socket when the tick returns.
  device_.SetResponder([&](int, const serial::Bytes& request) -> serial::Bytes {
    if (request[1] == kBlockedAddress && !clickedWhileBlocked) {
      const auto blockedUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
      pointer_.Click(stopCentre.x(), stopCentre.y());
      clickedWhileBlocked = true;
      std::this_thread::sleep_until(blockedUntil);
    }
    return {};
  });

  RunMainWindow([&](HWND main) {
    stopCentre = GlobalCentre(main, IDC_STOP);
    ClickWithPointer(main, IDC_START);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button(main, IDC_STOP)->isEnabled(); }, 5000)) << "Start was clicked";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button(main, IDC_START)->isEnabled(); }, 5000))
        << "the search was stopped; log: " << test_support::DescribeCp1251(Log(main));
    ASSERT_TRUE(clickedWhileBlocked);
    EXPECT_FALSE(window::WindowOf(main)->IsTimerRunning(SEARCH_TIMER_ID));
    EXPECT_FALSE(Button(main, IDC_STOP)->isEnabled());

    const std::string_view log = Log(main);
    // The click came before the tick after the blocked one, so the stop line names the address
    // that tick would have polled.
    const std::string_view stopLine = "Поиск остановлен, порт COM1, сетевой номер 3\r\n";
    const std::size_t stopLineSize = Cp1251(stopLine).size();
    ASSERT_GE(log.size(), stopLineSize) << test_support::DescribeCp1251(log);
    EXPECT_THAT(log.substr(log.size() - stopLineSize), Cp1251Eq(stopLine))
        << "whole log: " << test_support::DescribeCp1251(log);
    for (const serial::Bytes& request : device_.Writes()) {
      EXPECT_LE(request[1], kBlockedAddress) << "a tick polled past the blocked address before the click";
    }
    ClickWithPointer(main, IDC_EXIT);
  });
}

}  // namespace
