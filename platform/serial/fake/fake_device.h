// An in-memory serial device for tests and the fuzzer. Installed with InstallBackend (or a
// ScopedBackend), it stands behind every serial call: each COM number is present, absent or
// refuses the open; each written request gets a scripted reply, and everything the caller
// did (opens, closes, settings, writes, reads, and their order) is recorded for inspection.
//
// Replies: every write takes the next reply from the queue or, once the queue is empty, asks
// the responder (if any). A reply is plain bytes, so it may be a whole frame, a frame cut
// short, a frame followed by extra bytes, or empty (silence). Reads hand out the pending
// reply bytes at once, never waiting. A port starts with no pending bytes, and what a closed
// port had not read is lost, as with the real device whose queues are flushed on open.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/serial/serial_backend.h"

namespace serial {

using Bytes = std::vector<BYTE>;

class FakeDevice : public Backend {
 public:
  enum class Presence { kAbsent, kPresent, kRefused };

  enum class Call {
    kRescan,
    kOpen,
    kOpenFailed,
    kSetCommState,
    kSetCommTimeouts,
    kSetupComm,
    kSetCommMask,
    kWrite,
    kRead,
    kClose,
  };

  struct Event {
    Call call;
    int comNumber;
    friend bool operator==(const Event&, const Event&) = default;
  };

  // Computes the reply to one request written to COM`comNumber`.
  using Responder = std::function<Bytes(int comNumber, const Bytes& request)>;

  // Every COM number is absent until set otherwise.
  void SetPresence(int comNumber, Presence presence) { presence_[comNumber] = presence; }
  void QueueReply(Bytes reply) { replies_.push_back(std::move(reply)); }
  void SetResponder(Responder responder) { responder_ = std::move(responder); }

  const std::vector<Event>& Events() const { return events_; }
  int Count(Call call) const;
  // Open attempts, successful or not, by COM number in order.
  std::vector<int> OpenAttempts() const;
  int OpenPorts() const { return openPorts_; }

  const std::vector<Bytes>& Writes() const { return writes_; }
  const std::vector<std::size_t>& ReadSizes() const { return readSizes_; }
  const std::vector<DCB>& LineSettings() const { return lineSettings_; }
  const std::vector<COMMTIMEOUTS>& Timeouts() const { return timeouts_; }
  const std::vector<std::pair<DWORD, DWORD>>& QueueSizes() const { return queueSizes_; }
  const std::vector<DWORD>& EventMasks() const { return eventMasks_; }

  void Rescan() override;
  std::unique_ptr<Port> Open(int comNumber) override;

 private:
  friend class FakePort;

  Bytes ReplyTo(int comNumber, const Bytes& request);
  void Record(Call call, int comNumber) { events_.push_back({call, comNumber}); }

  std::map<int, Presence> presence_;
  std::deque<Bytes> replies_;
  Responder responder_;
  std::vector<Event> events_;
  int openPorts_ = 0;
  std::vector<Bytes> writes_;
  std::vector<std::size_t> readSizes_;
  std::vector<DCB> lineSettings_;
  std::vector<COMMTIMEOUTS> timeouts_;
  std::vector<std::pair<DWORD, DWORD>> queueSizes_;
  std::vector<DWORD> eventMasks_;
};

// Installs a backend for the lifetime of the object and puts back the one that served
// before, so that scopes nest: a test case's own device gives way to its fixture's again.
class ScopedBackend {
 public:
  explicit ScopedBackend(Backend& backend) : previous_(&CurrentBackend()) { InstallBackend(&backend); }
  ~ScopedBackend() { InstallBackend(previous_); }
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;

 private:
  Backend* previous_;
};

}  // namespace serial
