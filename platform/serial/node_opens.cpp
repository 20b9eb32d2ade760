/*
 * Wraps one non-blocking inotify instance. Watch adds IN_OPEN watches. Take drains the queue into
 * per-watch open counts, removed watches and an overflow flag.
 */
#include "platform/serial/node_opens.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace serial {

NodeOpens::NodeOpens() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

NodeOpens::~NodeOpens() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<int> NodeOpens::Watch(const std::string& path) {
  if (fd_ < 0) return std::nullopt;
  const int watch = ::inotify_add_watch(fd_, path.c_str(), IN_OPEN);
  return watch >= 0 ? std::optional<int>(watch) : std::nullopt;
}

SeenOpens NodeOpens::Take() {
  SeenOpens seen;
  if (fd_ < 0) return seen;
  alignas(inotify_event) char events[4096];
  // Draining ends at the first read that returns nothing or fails; with IN_NONBLOCK that is EAGAIN
  // once the queue is empty.
  for (ssize_t length; (length = ::read(fd_, events, sizeof events)) > 0;) {
    for (ssize_t offset = 0; offset < length;) {
      inotify_event event{};
      std::memcpy(&event, events + offset, sizeof event);
      // Each record is a header followed by event.len name bytes, so the next record starts that
      // much further on.
      offset += static_cast<ssize_t>(sizeof event + event.len);
      if ((event.mask & IN_Q_OVERFLOW) != 0) seen.overflow = true;
      if ((event.mask & IN_OPEN) != 0) ++seen.opens[event.wd];
      if ((event.mask & IN_IGNORED) != 0) seen.gone.insert(event.wd);
    }
  }
  return seen;
}

}  // namespace serial
