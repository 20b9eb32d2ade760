/*
 * Runs the scenario's ports on one serving thread and lets other threads query and command them.
 * Engines report events to Record, which updates a per-port record under the mutex and wakes
 * waiters. A hang-up order goes the other way: it is queued under the mutex, the eventfd breaks
 * the serving thread's ppoll, and HandleCommands carries it out and marks it done. Engines exist
 * before the thread starts and are cleared only after it has joined.
 */
#include "tools/instrument-sim/simulator.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace sim {

namespace {

// A wait already past becomes zero, so ppoll returns at once; 1.5 s becomes {1, 500000000}.
timespec ToTimespec(Clock::duration wait) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(wait, Clock::duration(0)));
  return {static_cast<time_t>(ns.count() / 1'000'000'000), static_cast<long>(ns.count() % 1'000'000'000)};
}

}  // namespace

Simulator::Simulator(const Scenario& scenario, EventSink observer) : observer_(std::move(observer)) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  try {
    for (const PortSetup& setup : scenario.ports) {
      SimLine line = setup.device.empty() ? SimLine::OpenPseudoTerminal() : SimLine::OpenDevice(setup.device);
      // Recorded before the engine exists, so PathOf works for a port that has had no event yet.
      records_[setup.com].path = line.Path();
      // Each port gets its own seed: with seed 7, COM1 gets 8 and COM2 gets 9.
      const std::uint32_t seed = scenario.seed + static_cast<std::uint32_t>(setup.com);
      engines_.push_back(
          std::make_unique<PortEngine>(setup, std::move(line), seed, [this](const Event& event) { Record(event); }));
    }
  } catch (...) {
    engines_.clear();
    close(wakeFd_);
    throw;
  }
  thread_ = std::thread([this] { Serve(); });
}

Simulator::~Simulator() {
  {
    std::lock_guard lock(mutex_);
    // Serve checks this under the mutex at the top of each round; Wake then breaks a ppoll that
    // might otherwise wait forever.
    stopping_ = true;
  }
  Wake();
  // Joined before the engines are cleared, since only the serving thread touches them.
  thread_.join();
  engines_.clear();
  close(wakeFd_);
}

void Simulator::Wake() const {
  const std::uint64_t one = 1;
  // The counter only needs to be non-zero; a full counter wakes the loop just the same.
  [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}

const Simulator::PortRecord& Simulator::RecordOf(int com) const {
  const auto record = records_.find(com);
  if (record == records_.end()) throw std::out_of_range("no simulated port COM" + std::to_string(com));
  return record->second;
}

std::string Simulator::PathOf(int com) const {
  std::lock_guard lock(mutex_);
  return RecordOf(com).path;
}

std::string Simulator::PortMap() const {
  std::lock_guard lock(mutex_);
  std::string map;
  for (const auto& [com, record] : records_) {
    if (!map.empty()) map += ' ';
    map += "COM" + std::to_string(com) + "=" + record.path;
  }
  return map;
}

std::vector<Bytes> Simulator::Requests(int com) const {
  std::lock_guard lock(mutex_);
  return RecordOf(com).requests;
}

bool Simulator::WaitForRequests(int com, std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  const PortRecord& record = RecordOf(com);
  // The predicate also stops on hang-up, so a vanished port returns at once; the second test then
  // gives false unless enough requests did arrive.
  return changed_.wait_for(lock, timeout, [&] { return record.requests.size() >= count || record.hungUp; }) &&
         record.requests.size() >= count;
}

bool Simulator::WaitUntilAnswered(int com, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  const PortRecord& record = RecordOf(com);
  // Like requests, answered counts only the program's own requests, so the two meet when nothing
  // is outstanding.
  return changed_.wait_for(lock, timeout, [&] { return record.hungUp || record.answered == record.requests.size(); });
}

void Simulator::HangUp(int com) {
  std::unique_lock lock(mutex_);
  RecordOf(com);
  hangUpOrders_.push_back(com);
  const std::uint64_t order = ++ordersPlaced_;
  Wake();
  // Each order gets a rising number; the wait ends once HandleCommands reports a count at least
  // that high.
  changed_.wait(lock, [&] { return ordersCarriedOut_ >= order; });
}

LineCounters Simulator::LineErrors(int com) const {
  std::lock_guard lock(mutex_);
  return RecordOf(com).lineErrors;
}

bool Simulator::IsHungUp(int com) const {
  std::lock_guard lock(mutex_);
  return RecordOf(com).hungUp;
}

void Simulator::Record(const Event& event) {
  {
    std::lock_guard lock(mutex_);
    PortRecord& record = records_[event.com];
    switch (event.kind) {
      // The port's own master is no request of the program's: it waits for no answer.
      case Event::Kind::kRequest:
        if (!event.foreign) record.requests.push_back(event.bytes);
        break;
      case Event::Kind::kReplyDone:
        if (!event.foreign) ++record.answered;
        break;
      case Event::Kind::kLineErrors:
        record.lineErrors += event.counters;
        break;
      case Event::Kind::kHungUp:
        record.hungUp = true;
        break;
    }
  }
  // Notified after the lock is released; the observer also runs outside the lock, on the serving
  // thread.
  changed_.notify_all();
  if (observer_) observer_(event);
}

void Simulator::HandleCommands() {
  std::uint64_t count = 0;
  // Reading resets the eventfd counter, so the next ppoll blocks again until a new Wake.
  [[maybe_unused]] const ssize_t n = read(wakeFd_, &count, sizeof count);
  std::vector<int> orders;
  std::uint64_t placed = 0;
  {
    std::lock_guard lock(mutex_);
    orders.swap(hangUpOrders_);
    // Read together with the swap, so an order placed later stays unmet until a later round.
    placed = ordersPlaced_;
  }
  for (const int com : orders) {
    for (const auto& engine : engines_) {
      if (engine->Com() == com) engine->HangUp();
    }
  }
  {
    std::lock_guard lock(mutex_);
    ordersCarriedOut_ = placed;
  }
  changed_.notify_all();
}

void Simulator::Serve() {
  std::vector<pollfd> fds;
  std::vector<PortEngine*> polled;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
    polled.clear();
    std::optional<Clock::time_point> deadline;
    for (const auto& engine : engines_) {
      if (!engine->IsOpen()) continue;
      fds.push_back({engine->Line().Fd(), POLLIN, 0});
      polled.push_back(engine.get());
      if (const auto next = engine->NextDeadline()) deadline = deadline ? std::min(*deadline, *next) : *next;
    }
    const timespec wait = deadline ? ToTimespec(*deadline - Clock::now()) : timespec{};
    // A null timeout blocks until a descriptor is ready; EINTR just starts a new round.
    if (ppoll(fds.data(), fds.size(), deadline ? &wait : nullptr, nullptr) < 0 && errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "ppoll");
    }
    const Clock::time_point now = Clock::now();
    if (fds[0].revents & POLLIN) HandleCommands();
    // polled[i] matches fds[i + 1], since fds[0] is the eventfd.
    for (std::size_t i = 0; i < polled.size(); ++i) {
      const short events = fds[i + 1].revents;
      // Readable data wins over a hang-up in the same round, so pending bytes are read first.
      if (events & POLLIN) {
        polled[i]->OnReadable(now);
      } else if (events & (POLLHUP | POLLERR | POLLNVAL)) {
        polled[i]->HangUp();
      }
    }
    for (const auto& engine : engines_) engine->OnTime(now);
  }
}

}  // namespace sim
