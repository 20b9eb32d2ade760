/*
 * Tests TickTimer with tick callbacks that block the thread for longer than the period. To stand
 * for input that arrives during such a block, a tick posts a QEvent::User to an InputReceiver,
 * whose callback stops or restarts the timer. The tests check three things: such input is handled
 * before another tick, a restart made during a tick waits a full period, and periods missed while
 * blocked do not come as a burst of ticks.
 */
#include "platform/qt/tick_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Stands for input that arrives while a tick blocks: an event waiting in the queue.
class InputReceiver : public QObject {
 public:
  explicit InputReceiver(std::function<void()> onInput) : onInput_(std::move(onInput)) {}
  bool event(QEvent* event) override {
    // Only User events run the callback; all others keep QObject's handling.
    if (event->type() != QEvent::User) return QObject::event(event);
    onInput_();
    return true;
  }

 private:
  std::function<void()> onInput_;
};

void BlockFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

TEST(TickTimer, InputWaitingBehindABlockingTickIsHandledBeforeTheNextTick) {
  int ticks = 0;
  // The receiver's lambda needs the timer, which is built after it, so the pointer is set before
  // Start.
  qt_window::TickTimer* timer = nullptr;
  InputReceiver stopButton([&] { timer->Stop(); });
  qt_window::TickTimer tickTimer([&] {
    ++ticks;
    QCoreApplication::postEvent(&stopButton, new QEvent(QEvent::User));
    BlockFor(std::chrono::milliseconds(120));  // a serial exchange longer than the period
  });
  timer = &tickTimer;
  tickTimer.Start(40);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tickTimer.IsRunning(); }, 5000));
  // 150 ms is more than three 40 ms periods, so any extra tick after the stop would be counted.
  QTest::qWait(150);
  EXPECT_EQ(ticks, 1);
}

TEST(TickTimer, ARestartDuringABlockingTickBeginsAFullPeriod) {
  std::vector<qint64> tickTimes;
  QElapsedTimer clock;
  qint64 restartedAt = -1;
  qt_window::TickTimer* timer = nullptr;
  InputReceiver restart([&] {
    timer->Start(100);
    restartedAt = clock.elapsed();
  });
  qt_window::TickTimer tickTimer([&] {
    tickTimes.push_back(clock.elapsed());
    // Only the first tick blocks and asks for a restart; later ticks just record their time.
    if (tickTimes.size() == 1) {
      QCoreApplication::postEvent(&restart, new QEvent(QEvent::User));
      BlockFor(std::chrono::milliseconds(150));
    }
  });
  timer = &tickTimer;
  clock.start();
  tickTimer.Start(100);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tickTimes.size() >= 2; }, 5000));
  tickTimer.Stop();
  ASSERT_GE(restartedAt, 0);
  // 99 rather than 100 leaves room for millisecond rounding of elapsed(). A tick caused by the
  // missed period would come almost at once after the restart.
  EXPECT_GE(tickTimes[1] - restartedAt, 99);
}

TEST(TickTimer, TicksMissedDuringABlockingTickDoNotComeInABurst) {
  std::vector<qint64> tickTimes;
  QElapsedTimer clock;
  qt_window::TickTimer tickTimer([&] {
    tickTimes.push_back(clock.elapsed());
    if (tickTimes.size() == 1) BlockFor(std::chrono::milliseconds(260));
  });
  clock.start();
  tickTimer.Start(50);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tickTimes.size() >= 4; }, 5000));
  tickTimer.Stop();
  // Five periods passed during the first tick; at most one tick may follow it at once.
  EXPECT_GE(tickTimes[3] - tickTimes[1], 2 * 50 - 20);
}

}  // namespace
