#include "platform/qt/tick_timer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <utility>

namespace qtwin {

TickTimer::TickTimer(std::function<void()> onTick) : m_onTick(std::move(onTick)) {
  // Coarse timers drift by tens of milliseconds a tick; the search is paced by this period.
  m_timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimeout(); });
}

void TickTimer::Start(int periodMs) {
  ++m_generation;
  m_timer.start(periodMs);
}

void TickTimer::Stop() {
  ++m_generation;
  m_timer.stop();
}

void TickTimer::OnTimeout() {
  const QPointer<TickTimer> self(this);
  const unsigned generation = m_generation;
  // Windows makes a timer message only when no other message waits: input that arrived while
  // the previous tick blocked is handled first, and it may stop or restart this timer.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (!self || m_generation != generation || !m_timer.isActive()) return;
  m_onTick();
}

}  // namespace qtwin
