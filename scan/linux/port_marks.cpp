#include "scan/linux/port_marks.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <array>
#include <atomic>

namespace scan {

namespace {

// A handler may touch lock-free atomics only. A slot holds a descriptor plus one, so that the
// zero every slot starts with means free. More ports than slots are scanned as well, only not
// lifted at once (their close lifts them as usual).
constexpr std::size_t kSlots = 1024;
static_assert(std::atomic<int>::is_always_lock_free);

std::array<std::atomic<int>, kSlots> g_slots;

}  // namespace

void RememberMarkedPort(int fd) {
  for (std::atomic<int>& slot : g_slots) {
    int expected = 0;
    if (slot.compare_exchange_strong(expected, fd + 1)) return;
  }
}

void ForgetMarkedPort(int fd) {
  for (std::atomic<int>& slot : g_slots) {
    int expected = fd + 1;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

void LiftPortMarks() {
  for (const std::atomic<int>& slot : g_slots) {
    const int stored = slot.load();
    if (stored != 0) ::ioctl(stored - 1, TIOCNXCL);
  }
}

}  // namespace scan
