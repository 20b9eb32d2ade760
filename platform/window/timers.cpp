// Timers of the dialog layer. A tick is a flag, not a queued message: while one is pending
// another period adds nothing, so ticks never pile up behind a long handler.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/window/backend.h"
#include "platform/window/layer.h"

namespace window {
namespace {

// A tick keeps the dialog's handle: a tick of a dialog that is gone names no window, not even
// one made since in the same place.
struct PendingTick {
  HWND dialog;
  UINT_PTR id;
  bool operator==(const PendingTick&) const = default;
};

std::vector<PendingTick>& Pending() {
  static std::vector<PendingTick> ticks;
  return ticks;
}

void DropPending(const PendingTick& tick) { std::erase(Pending(), tick); }

bool Deliverable(const PendingTick& tick) {
  const Window* dialog = WindowOf(tick.dialog);
  return dialog && !dialog->IsEnding() && dialog->IsTimerRunning(tick.id);
}

}  // namespace

void QueueTimerTick(HWND dialog, UINT_PTR id) {
  const PendingTick tick{dialog, id};
  if (!Deliverable(tick)) return;
  if (std::find(Pending().begin(), Pending().end(), tick) == Pending().end()) Pending().push_back(tick);
}

bool DeliverPendingTicks() {
  std::vector<PendingTick> ticks = std::exchange(Pending(), {});
  bool delivered = false;
  for (const PendingTick& tick : ticks) {
    // An earlier tick's handler may have stopped this timer or ended the dialog.
    if (!Deliverable(tick)) continue;
    SendMessageA(tick.dialog, WM_TIMER, tick.id, 0);
    delivered = true;
  }
  return delivered;
}

bool HasPendingTicks() { return !Pending().empty(); }

void DropTimersOf(Window& dialog) {
  std::erase_if(Pending(), [&](const PendingTick& tick) { return tick.dialog == dialog.Handle(); });
  auto& timers = dialog.MutableTimers();
  while (!timers.empty()) {
    const UINT_PTR id = timers.begin()->first;
    timers.erase(timers.begin());
    if (Backend* backend = CurrentBackend()) backend->StopTimer(dialog, id);
  }
}

}  // namespace window

UINT_PTR SetTimer(HWND handle, UINT_PTR id, UINT elapseMs, TIMERPROC) {
  window::Window* window = window::WindowOf(handle);
  if (!window || !window->IsDialog()) return 0;
  window->MutableTimers()[id] = elapseMs;
  if (window::Backend* backend = window::CurrentBackend()) backend->StartTimer(*window, id, elapseMs);
  return id;
}

BOOL KillTimer(HWND handle, UINT_PTR id) {
  window::Window* window = window::WindowOf(handle);
  if (!window || window->MutableTimers().erase(id) == 0) return FALSE;
  window::DropPending({handle, id});
  if (window::Backend* backend = window::CurrentBackend()) backend->StopTimer(*window, id);
  return TRUE;
}
