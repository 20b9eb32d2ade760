// One simulated port at work: takes requests off the line, answers them on time, puts noise
// on the line, sends the requests of its own second master, lets a line at space fall and
// hangs up when the scenario says. It does no waiting of its own: the loop that owns it polls
// its descriptor, wakes it at NextDeadline() and hands it the time.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "tools/instrument-sim/frame_codec.h"
#include "tools/instrument-sim/reply_plan.h"
#include "tools/instrument-sim/scenario.h"
#include "tools/instrument-sim/sim_line.h"

namespace sim {

using Clock = std::chrono::steady_clock;

struct Event {
  enum class Kind {
    kRequest,     // `bytes`: a request frame taken off the line, or sent by the port's own master
    kReplyDone,   // `bytes`: the reply to the oldest unanswered request, now sent (empty: silence)
    kLineErrors,  // `counters`: receive errors that the bytes just sent cause at the far end
    kHungUp,      // the port vanished
  };
  int com = 0;
  Kind kind = Kind::kRequest;
  Bytes bytes;
  bool foreign = false;  // a request of the port's own master (`master`), or the reply to one
  LineCounters counters;
};

using EventSink = std::function<void(const Event&)>;

class PortEngine {
 public:
  PortEngine(PortSetup setup, SimLine line, std::uint32_t seed, EventSink sink);

  int Com() const { return setup_.com; }
  const SimLine& Line() const { return line_; }
  bool IsOpen() const { return line_.Fd() >= 0; }

  // The descriptor has bytes, or reports an error or hang-up.
  void OnReadable(Clock::time_point now);
  // Sends what is due and makes noise.
  void OnTime(Clock::time_point now);
  // When OnTime has work next; nothing when only the line can bring work.
  std::optional<Clock::time_point> NextDeadline() const;
  void HangUp();

 private:
  struct Scheduled {
    Clock::time_point at;
    Bytes bytes;
    bool endsReply = false;  // the last step of one answer: report the reply as sent
    Bytes frame;             // the reply frame, reported with endsReply
    bool foreign = false;    // the answer is to the port's own master
    LineCounters counters;   // reported with endsReply
    bool hangsUp = false;
    // A hang-up waits for the far end to read what was sent: from `settled` on, until `latest`.
    Clock::time_point settled;
    Clock::time_point latest;
  };

  void TakeRequests(Clock::time_point now);
  void Answer(const Request& request, Clock::time_point now);
  // Queues `request` from the port's own master, and its answer, behind what is pending.
  void SendForeignRequest(const Request& request, Clock::time_point now);
  // Queues the steps of `plan` from `start` on; returns the last step's moment.
  Clock::time_point Enqueue(const ReplyPlan& plan, Clock::time_point start, bool foreign);
  Fate NextFate(std::uint8_t address);
  // False when the step must wait for the far end; its time has been moved on then.
  bool Ready(Scheduled& step, Clock::time_point now);
  void Send(const Bytes& bytes);
  Bytes RandomBytes(int count);
  void ScheduleNextNoise(Clock::time_point now);

  PortSetup setup_;
  SimLine line_;
  EventSink sink_;
  RequestParser parser_;
  std::deque<Scheduled> pending_;
  long requests_ = 0;
  std::mt19937 random_;
  std::optional<Clock::time_point> nextNoise_;
  std::optional<Clock::time_point> nextMasterRequest_;
  std::size_t masterTurn_ = 0;  // index of the address the port's own master asks next
  std::optional<Clock::time_point> nextBreak_;
  std::map<std::uint8_t, std::mt19937> marginalDraws_;  // per address behind a marginal link
};

}  // namespace sim
