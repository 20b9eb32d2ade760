// When an open must look through every process's descriptors for another holder of the device
// (device_holders.h). That look costs about 4 us a descriptor on the machine, all of them: 1 ms
// on a quiet machine, 150 ms and more on one with a few thousand processes, and any user can
// make it longer. The window opens its port for every exchange, up to three times in a 300 ms
// tick, so looking before each open would break the tick on a busy machine. The watch keeps
// the protection and takes the look off most opens:
//  - The first open of a device in a search adds an inotify watch on its node (node_opens.h),
//    then looks in full: whoever had the device open before the watch is found by the look,
//    whoever opens it through that node later is reported by the watch.
//  - An open the watch reports that is not this program's own makes the next open look in full
//    again. Our own open is taken off right after it is made, so that it cannot hide another's.
//  - What the watch cannot see (another node of the same device, a descriptor handed to a
//    child or over a socket, or another's open in the microseconds between our open and the
//    read after it, which inotify merges with ours) is found by a full look on a thread of its
//    own once `interval` has passed since the last full look (5 s for the program): an open
//    that comes later than that, plus the look's own time, finds such a holder. The look runs
//    beside the exchanges, so it costs them nothing; its processor time is that of a full look
//    every 5 s, about 3 % of one core at 150 ms a look.
//  - While a look has found a holder, every open looks in full, as every open did before: a
//    busy port's exchange fails at once and has the time for it.
// A device whose node cannot be watched (the kernel's inotify limits reached) is looked for in
// full before every open.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/serial/device_holders.h"
#include "platform/serial/node_opens.h"

namespace serial {

inline constexpr std::chrono::milliseconds kFullHolderLookInterval{5000};

// The full look: FindOtherHolder on the machine's /proc, or a test's stand-in.
using HolderLook = std::function<HolderSearch(dev_t device)>;

class HolderWatch {
 public:
  explicit HolderWatch(std::chrono::milliseconds interval = kFullHolderLookInterval, HolderLook look = {});
  HolderWatch(const HolderWatch&) = delete;
  HolderWatch& operator=(const HolderWatch&) = delete;

  // Another holder of the device node `node` (as stat found it at `path`), by a full look when
  // one is owed, else as the watch and the last full looks know it.
  HolderSearch BeforeOpen(const std::string& path, const struct stat& node);

  // This program has just opened `node`: the open the watch reports now is its own.
  void AfterOwnOpen(const struct stat& node);

  // A new search: every device's first open looks in full again.
  void Forget();

 private:
  using Clock = std::chrono::steady_clock;
  using NodeKey = std::pair<dev_t, ino_t>;

  struct WatchedNode {
    dev_t device = 0;
    std::optional<int> watch;  // none: every open looks in full
    bool lookOwed = true;
    bool incomplete = false;      // of the last full look
    Clock::time_point lastClear;  // when the last full look that found no holder began
    std::future<HolderSearch> background;
    Clock::time_point backgroundStart;
  };

  WatchedNode& NodeFor(const std::string& path, const struct stat& node);
  void TakeEvents(std::optional<int> ownOpenWatch);
  void TakeBackgroundLook(WatchedNode& watched);
  // Starts the full look beside the opens once the interval has passed since the last; false
  // when it is due and no thread could be started for it (the user's process limit reached),
  // so that this open looks itself.
  bool LookBesideWhenDue(WatchedNode& watched);
  HolderSearch LookNow(WatchedNode& watched);

  const std::chrono::milliseconds interval_;
  const HolderLook look_;
  std::optional<NodeOpens> opens_;  // made at a search's first open
  std::map<NodeKey, WatchedNode> nodes_;
};

}  // namespace serial
