#include "tools/instrument-sim/port_engine.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sim {

namespace {

// Pulling the plug loses the bytes the far end has not read yet. A hang-up waits until the
// reply bytes sent before it have been read, so that tests know exactly what arrived; a far
// end that does not read gets the hang-up after the grace. Bytes written to a pseudo-terminal
// reach the far end's queue a moment later (the kernel moves them in a work item), so the
// queue is first looked at after the settling time, then again at each check period.
constexpr std::chrono::milliseconds kDrainSettle{5};
constexpr std::chrono::milliseconds kDrainCheck{1};
constexpr std::chrono::milliseconds kDrainGrace{100};

}  // namespace

PortEngine::PortEngine(PortSetup setup, SimLine line, std::uint32_t seed, EventSink sink)
    : setup_(std::move(setup)), line_(std::move(line)), sink_(std::move(sink)), random_(seed) {
  const Clock::time_point now = Clock::now();
  ScheduleNextNoise(now);
  if (setup_.master) nextMasterRequest_ = now + std::chrono::milliseconds(setup_.master->intervalMs);
  if (setup_.space && setup_.space->breakEveryMs > 0) {
    nextBreak_ = now + std::chrono::milliseconds(setup_.space->breakEveryMs);
  }
}

void PortEngine::OnReadable(Clock::time_point now) {
  std::uint8_t buffer[512];
  for (;;) {
    const ssize_t got = read(line_.Fd(), buffer, sizeof buffer);
    if (got > 0) {
      const std::span<const std::uint8_t> received(buffer, static_cast<std::size_t>(got));
      // Before the request is taken, so the echo leaves ahead of the reply.
      if (setup_.echo) Send(Bytes(received.begin(), received.end()));
      parser_.Feed(received);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) break;
    // End of file or an error: a real device was unplugged; stop serving it.
    HangUp();
    return;
  }
  TakeRequests(now);
}

void PortEngine::TakeRequests(Clock::time_point now) {
  while (std::optional<Request> request = parser_.Take()) Answer(*request, now);
}

void PortEngine::Answer(const Request& request, Clock::time_point now) {
  ++requests_;
  sink_({setup_.com, Event::Kind::kRequest, request.frame, false, {}});
  const Fate fate = NextFate(request.address);
  const ReplyPlan plan = PlanReply(setup_, request, requests_, RandomBytes(setup_.noiseBefore), fate);
  // An instrument answers one request after the other; a request that comes in while it is
  // still answering waits.
  const Clock::time_point start = pending_.empty() ? now : std::max(now, pending_.back().at);
  const Clock::time_point end = Enqueue(plan, start, false);
  if (plan.hangUp) {
    Scheduled& hangUp = pending_.emplace_back();
    hangUp.at = end;
    hangUp.hangsUp = true;
    hangUp.settled = end + kDrainSettle;
    hangUp.latest = end + kDrainGrace;
  }
}

void PortEngine::SendForeignRequest(const Request& request, Clock::time_point now) {
  const Clock::time_point start = pending_.empty() ? now : std::max(now, pending_.back().at);
  sink_({setup_.com, Event::Kind::kRequest, request.frame, true, {}});
  // The request crosses the line first; the instruments react once it is in.
  const ReplyPlan sent = PlanForeignRequest(setup_, request.frame);
  for (const Emission& emission : sent.emissions) {
    Scheduled& step = pending_.emplace_back();
    step.at = start + emission.at;
    step.bytes = emission.bytes;
  }
  const Clock::time_point answerStart = start + Schedule(request.frame, 0, setup_.paced, std::nullopt).back().at;
  ReplyPlan plan = PlanReply(setup_, request, 0, RandomBytes(setup_.noiseBefore), NextFate(request.address));
  plan.counters += sent.counters;
  Enqueue(plan, answerStart, true);
}

Clock::time_point PortEngine::Enqueue(const ReplyPlan& plan, Clock::time_point start, bool foreign) {
  for (const Emission& emission : plan.emissions) {
    Scheduled& step = pending_.emplace_back();
    step.at = start + emission.at;
    step.bytes = emission.bytes;
  }
  const Clock::time_point end = start + (plan.emissions.empty() ? plan.hangUpAt : plan.emissions.back().at);
  Scheduled& last = pending_.emplace_back();
  last.at = end;
  last.endsReply = true;
  last.frame = plan.frame;
  last.foreign = foreign;
  last.counters = plan.counters;
  return end;
}

Fate PortEngine::NextFate(std::uint8_t address) {
  const auto instrument = setup_.instruments.find(address);
  if (instrument == setup_.instruments.end() || !instrument->second.marginal) return {};
  const Marginal& marginal = *instrument->second.marginal;
  auto draws = marginalDraws_.try_emplace(address, marginal.seed).first;
  return DrawFate(marginal, draws->second);
}

bool PortEngine::Ready(Scheduled& step, Clock::time_point now) {
  if (!step.hangsUp || now >= step.latest) return true;
  if (now >= step.settled && line_.UnreadAtFarEnd() == 0) return true;
  step.at = std::max(now + kDrainCheck, step.settled);
  return false;
}

void PortEngine::OnTime(Clock::time_point now) {
  while (IsOpen() && !pending_.empty() && pending_.front().at <= now) {
    if (!Ready(pending_.front(), now)) break;
    Scheduled step = std::move(pending_.front());
    pending_.pop_front();
    Send(step.bytes);
    if (step.endsReply) {
      sink_({setup_.com, Event::Kind::kReplyDone, step.frame, step.foreign, {}});
      if (step.counters.Any()) sink_({setup_.com, Event::Kind::kLineErrors, {}, step.foreign, step.counters});
    }
    if (step.hangsUp) HangUp();
  }
  if (IsOpen() && nextNoise_ && *nextNoise_ <= now) {
    Send(RandomBytes(1));
    ScheduleNextNoise(now);
  }
  if (IsOpen() && nextBreak_ && *nextBreak_ <= now) {
    // A receiver on a line at space reads one zero byte, the break, each time the line falls.
    Send(Bytes{0x00});
    LineCounters counters;
    counters.breaks = 1;
    sink_({setup_.com, Event::Kind::kLineErrors, {}, false, counters});
    nextBreak_ = now + std::chrono::milliseconds(setup_.space->breakEveryMs);
  }
  if (IsOpen() && nextMasterRequest_ && *nextMasterRequest_ <= now) {
    const ForeignMaster& master = *setup_.master;
    Request request;
    request.address = master.addresses[masterTurn_++ % master.addresses.size()];
    request.command = kReadParam;
    request.param = master.param;
    request.frame = EncodeFrame(request.address, request.command, request.param, 0, {});
    SendForeignRequest(request, now);
    // Never before this exchange is over, so a short interval never piles requests up.
    nextMasterRequest_ = std::max(now + std::chrono::milliseconds(master.intervalMs), pending_.back().at);
  }
}

std::optional<Clock::time_point> PortEngine::NextDeadline() const {
  if (!IsOpen()) return std::nullopt;
  std::optional<Clock::time_point> next = nextNoise_;
  auto consider = [&next](Clock::time_point at) { next = next ? std::min(*next, at) : at; };
  if (!pending_.empty()) consider(pending_.front().at);
  if (nextBreak_) consider(*nextBreak_);
  if (nextMasterRequest_) consider(*nextMasterRequest_);
  return next;
}

void PortEngine::HangUp() {
  if (!IsOpen()) return;
  // Reported first, so that whoever sees the line go finds the port marked as gone.
  sink_({setup_.com, Event::Kind::kHungUp, {}, false, {}});
  line_.Close();
  pending_.clear();
}

void PortEngine::Send(const Bytes& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = write(line_.Fd(), bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A full queue drops the rest, as a line does when nobody listens.
      return;
    }
  }
}

Bytes PortEngine::RandomBytes(int count) {
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes bytes(static_cast<std::size_t>(count));
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(byte(random_));
  return bytes;
}

void PortEngine::ScheduleNextNoise(Clock::time_point now) {
  if (setup_.noiseRate <= 0) return;
  // Noise bytes at random moments, on average noiseRate of them a second.
  std::exponential_distribution<double> gap(setup_.noiseRate);
  nextNoise_ = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gap(random_)));
}

}  // namespace sim
