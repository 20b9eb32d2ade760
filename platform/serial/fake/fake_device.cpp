#include "platform/serial/fake/fake_device.h"

#include <algorithm>

namespace serial {

// One open port of the fake device; destroying it is the close.
class FakePort : public Port {
 public:
  FakePort(FakeDevice& device, int comNumber) : device_(device), comNumber_(comNumber) {
    ++device_.openPorts_;
    device_.Record(FakeDevice::Call::kOpen, comNumber_);
  }

  ~FakePort() override {
    --device_.openPorts_;
    device_.Record(FakeDevice::Call::kClose, comNumber_);
  }

  FakePort(const FakePort&) = delete;
  FakePort& operator=(const FakePort&) = delete;

  bool ApplySettings(const DCB& settings) override {
    device_.Record(FakeDevice::Call::kSetCommState, comNumber_);
    device_.lineSettings_.push_back(settings);
    return true;
  }

  bool ApplyTimeouts(const COMMTIMEOUTS& timeouts) override {
    device_.Record(FakeDevice::Call::kSetCommTimeouts, comNumber_);
    device_.timeouts_.push_back(timeouts);
    return true;
  }

  bool SetQueueSizes(DWORD inQueue, DWORD outQueue) override {
    device_.Record(FakeDevice::Call::kSetupComm, comNumber_);
    device_.queueSizes_.emplace_back(inQueue, outQueue);
    return true;
  }

  bool SetEventMask(DWORD eventMask) override {
    device_.Record(FakeDevice::Call::kSetCommMask, comNumber_);
    device_.eventMasks_.push_back(eventMask);
    return true;
  }

  std::size_t Write(const BYTE* data, std::size_t count) override {
    device_.Record(FakeDevice::Call::kWrite, comNumber_);
    Bytes request(data, data + count);
    const Bytes reply = device_.ReplyTo(comNumber_, request);
    pending_.insert(pending_.end(), reply.begin(), reply.end());
    device_.writes_.push_back(std::move(request));
    return count;
  }

  // Hands out what is pending, up to `count`, and never touches the buffer beyond that. The
  // line stays quiet after a reply, so a read short of its count ends as the real one would
  // under the exchange's timeouts: by the interval after bytes, by the total on silence.
  ReadResult Read(BYTE* buffer, std::size_t count) override {
    device_.Record(FakeDevice::Call::kRead, comNumber_);
    device_.readSizes_.push_back(count);
    const std::size_t got = std::min(count, pending_.size());
    std::copy_n(pending_.begin(), got, buffer);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(got));
    if (got == count) return {got, ReadEnd::kCount};
    return {got, got > 0 ? ReadEnd::kInterval : ReadEnd::kTotal};
  }

 private:
  FakeDevice& device_;
  int comNumber_;
  Bytes pending_;
};

int FakeDevice::Count(Call call) const {
  return static_cast<int>(
      std::count_if(events_.begin(), events_.end(), [call](const Event& e) { return e.call == call; }));
}

std::vector<int> FakeDevice::OpenAttempts() const {
  std::vector<int> attempts;
  for (const Event& e : events_) {
    if (e.call == Call::kOpen || e.call == Call::kOpenFailed) attempts.push_back(e.comNumber);
  }
  return attempts;
}

void FakeDevice::Rescan() { Record(Call::kRescan, 0); }

std::unique_ptr<Port> FakeDevice::Open(int comNumber) {
  const auto found = presence_.find(comNumber);
  if (found == presence_.end() || found->second != Presence::kPresent) {
    Record(Call::kOpenFailed, comNumber);
    return nullptr;
  }
  return std::make_unique<FakePort>(*this, comNumber);
}

Bytes FakeDevice::ReplyTo(int comNumber, const Bytes& request) {
  if (!replies_.empty()) {
    Bytes reply = std::move(replies_.front());
    replies_.pop_front();
    return reply;
  }
  return responder_ ? responder_(comNumber, request) : Bytes{};
}

}  // namespace serial
