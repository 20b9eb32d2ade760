// A repeating timer that paces like the Windows WM_TIMER: ticks never pile up (a tick due while
// the previous one still runs comes once, right after it), and a tick waits behind input that
// is already waiting, so a Stop clicked during a blocking tick takes effect before the next one.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace qt_window {

class TickTimer : public QObject {
 public:
  explicit TickTimer(std::function<void()> onTick);

  // Starts, or restarts from now, a tick every `periodMs` milliseconds.
  void Start(int periodMs);
  // No tick is delivered after this, not even one that was already due.
  void Stop();
  bool IsRunning() const { return timer_.isActive(); }

 private:
  void OnTimeout();

  QTimer timer_;
  std::function<void()> onTick_;
  unsigned generation_ = 0;  // changes with every Start and Stop
};

}  // namespace qt_window
