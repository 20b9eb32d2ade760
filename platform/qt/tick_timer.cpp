#include "platform/qt/tick_timer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <utility>

namespace qt_window {

TickTimer::TickTimer(std::function<void()> onTick) : onTick_(std::move(onTick)) {
  // Coarse timers drift by tens of milliseconds a tick; the search is paced by this period.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { OnTimeout(); });
}

void TickTimer::Start(int periodMs) {
  ++generation_;
  timer_.start(periodMs);
}

void TickTimer::Stop() {
  ++generation_;
  timer_.stop();
}

void TickTimer::OnTimeout() {
  const QPointer<TickTimer> self(this);
  const unsigned generation = generation_;
  // Windows makes a timer message only when no other message waits: input that arrived while
  // the previous tick blocked is handled first, and it may stop or restart this timer.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (!self || generation_ != generation || !timer_.isActive()) return;
  onTick_();
}

}  // namespace qt_window
