// Simulated instruments on serial lines, served by a thread of their own. The ports exist
// and are ready for the program when the constructor returns; the destructor stops the
// thread and closes them. Tests own one as a fixture member and stop it by destroying it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/instrument-sim/port_engine.h"
#include "tools/instrument-sim/scenario.h"

namespace sim {

class Simulator {
 public:
  // Opens every port of the scenario and starts serving. Throws std::system_error when a
  // port cannot be opened. `observer`, if given, hears every event on the serving thread.
  explicit Simulator(const Scenario& scenario, EventSink observer = nullptr);
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  ~Simulator();

  // Path of the far end of port COM`com` (the path the program opens).
  std::string PathOf(int com) const;
  // The value for INSTRUMENT_SEARCH_PORTS, e.g. "COM1=/dev/pts/3 COM2=/dev/pts/4".
  std::string PortMap() const;

  // Request frames port COM`com` has received so far, oldest first.
  std::vector<Bytes> Requests(int com) const;
  // Waits until the port has received `count` requests; false if `timeout` passed first.
  bool WaitForRequests(int com, std::size_t count, std::chrono::milliseconds timeout) const;
  // Waits until every request received so far is fully answered (or the port is gone), so
  // nothing more is on its way to the program; false if `timeout` passed first.
  bool WaitUntilAnswered(int com, std::chrono::milliseconds timeout) const;
  // Receive errors that the port's line has caused at the far end so far (a line at space,
  // another speed, instruments in contention); a pseudo-terminal cannot show them itself.
  LineCounters LineErrors(int com) const;
  // The device vanishes now; returns once it has.
  void HangUp(int com);
  bool IsHungUp(int com) const;

 private:
  struct PortRecord {
    std::string path;
    std::vector<Bytes> requests;
    std::size_t answered = 0;
    LineCounters lineErrors;
    bool hungUp = false;
  };

  void Record(const Event& event);
  void Wake() const;
  void Serve();
  void HandleCommands();
  const PortRecord& RecordOf(int com) const;

  std::vector<std::unique_ptr<PortEngine>> engines_;  // touched only by the serving thread
  EventSink observer_;
  int wakeFd_ = -1;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<int, PortRecord> records_;
  std::vector<int> hangUpOrders_;
  std::uint64_t ordersPlaced_ = 0;
  std::uint64_t ordersCarriedOut_ = 0;
  bool stopping_ = false;

  std::thread thread_;
};

}  // namespace sim
