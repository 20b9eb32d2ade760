#include "platform/serial/holder_watch.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <system_error>

namespace serial {

namespace {

HolderSearch LookInProc(dev_t device) { return FindOtherHolder(device); }

bool Ready(const std::future<HolderSearch>& look) {
  return look.valid() && look.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The look on a thread of its own, started with every signal blocked so that the program's
// handlers keep running on the thread they were written for; nullopt when no thread can be had.
std::optional<std::future<HolderSearch>> StartBeside(const HolderLook& look, dev_t device) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  std::optional<std::future<HolderSearch>> started;
  try {
    started = std::async(std::launch::async, look, device);
  } catch (const std::system_error&) {
    // No thread for it: the caller looks itself.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

}  // namespace

HolderWatch::HolderWatch(std::chrono::milliseconds interval, HolderLook look)
    : interval_(interval), look_(look ? std::move(look) : HolderLook(LookInProc)) {}

HolderSearch HolderWatch::BeforeOpen(const std::string& path, const struct stat& node) {
  TakeEvents(std::nullopt);
  WatchedNode& watched = NodeFor(path, node);
  TakeBackgroundLook(watched);
  if (watched.lookOwed || !watched.watch || !LookBesideWhenDue(watched)) return LookNow(watched);
  return HolderSearch{.holder = std::nullopt, .incomplete = watched.incomplete};
}

void HolderWatch::AfterOwnOpen(const struct stat& node) {
  const auto found = nodes_.find({node.st_dev, node.st_ino});
  TakeEvents(found != nodes_.end() ? found->second.watch : std::nullopt);
}

void HolderWatch::Forget() {
  nodes_.clear();  // waits for a look still running
  opens_.reset();
}

// The watch goes on before the full look that every new node owes, so no open falls between.
HolderWatch::WatchedNode& HolderWatch::NodeFor(const std::string& path, const struct stat& node) {
  const auto [it, added] = nodes_.try_emplace({node.st_dev, node.st_ino});
  if (added) {
    if (!opens_) opens_.emplace();
    it->second.device = node.st_rdev;
    it->second.watch = opens_->Watch(path);
  }
  return it->second;
}

// An open of a watched node owes a full look before the next open of it, except the one open
// this program has just made itself.
void HolderWatch::TakeEvents(std::optional<int> ownOpenWatch) {
  if (!opens_) return;
  const SeenOpens seen = opens_->Take();
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    WatchedNode& watched = it->second;
    const auto opened = watched.watch ? seen.opens.find(*watched.watch) : seen.opens.end();
    const int others = opened == seen.opens.end() ? 0 : opened->second - (watched.watch == ownOpenWatch ? 1 : 0);
    if (seen.overflow || others > 0) watched.lookOwed = true;
    // A node that is gone is watched again, with a full look, if its path leads to one again.
    const bool gone = watched.watch && seen.gone.count(*watched.watch) > 0;
    it = gone ? nodes_.erase(it) : std::next(it);
  }
}

void HolderWatch::TakeBackgroundLook(WatchedNode& watched) {
  if (!Ready(watched.background)) return;
  const HolderSearch search = watched.background.get();
  watched.incomplete = search.incomplete;
  // What it found may have ended since: the open looks again, and names the holder it sees now.
  if (search.holder) watched.lookOwed = true;
  if (!search.holder) watched.lastClear = std::max(watched.lastClear, watched.backgroundStart);
}

bool HolderWatch::LookBesideWhenDue(WatchedNode& watched) {
  const Clock::time_point now = Clock::now();
  if (watched.background.valid() || now - watched.lastClear < interval_) return true;
  std::optional<std::future<HolderSearch>> look = StartBeside(look_, watched.device);
  if (!look) return false;
  watched.background = std::move(*look);
  watched.backgroundStart = now;
  return true;
}

HolderSearch HolderWatch::LookNow(WatchedNode& watched) {
  const Clock::time_point start = Clock::now();
  const HolderSearch search = look_(watched.device);
  watched.lookOwed = search.holder.has_value();
  watched.incomplete = search.incomplete;
  if (!search.holder) watched.lastClear = start;
  return search;
}

}  // namespace serial
