/*
 * An in-memory Backend: Open yields a FakePort only for a COM number marked present, and each port
 * records its calls and arguments into the shared FakeDevice. A write's reply, from the queue or
 * the responder, joins that port's pending bytes, which reads drain in order.
 */
#include "platform/serial/fake_device.h"

#include <algorithm>

namespace serial {

// One open port of the fake device; destroying it is the close.
class FakePort : public Port {
 public:
  // Opens are counted here and closes in the destructor, so OpenPorts() equals the live ports; the
  // device must outlive each port, which keeps a reference to it.
  FakePort(FakeDevice& device, int comNumber) : m_device(device), m_comNumber(comNumber) {
    ++m_device.m_openPorts;
    m_device.Record(FakeDevice::Call::kOpen, m_comNumber);
  }

  ~FakePort() override {
    --m_device.m_openPorts;
    m_device.Record(FakeDevice::Call::kClose, m_comNumber);
  }

  FakePort(const FakePort&) = delete;
  FakePort& operator=(const FakePort&) = delete;

  bool ApplySettings(const DCB& settings) override {
    m_device.Record(FakeDevice::Call::kSetCommState, m_comNumber);
    m_device.m_lineSettings.push_back(settings);
    return true;
  }

  bool ApplyTimeouts(const COMMTIMEOUTS& timeouts) override {
    m_device.Record(FakeDevice::Call::kSetCommTimeouts, m_comNumber);
    m_device.m_timeouts.push_back(timeouts);
    return true;
  }

  bool SetQueueSizes(DWORD inQueue, DWORD outQueue) override {
    m_device.Record(FakeDevice::Call::kSetupComm, m_comNumber);
    m_device.m_queueSizes.emplace_back(inQueue, outQueue);
    return true;
  }

  bool SetEventMask(DWORD eventMask) override {
    m_device.Record(FakeDevice::Call::kSetCommMask, m_comNumber);
    m_device.m_eventMasks.push_back(eventMask);
    return true;
  }

  // Every byte counts as written; the reply lands behind any unread bytes, so two writes before a
  // read return both replies back to back.
  std::size_t Write(const BYTE* data, std::size_t count) override {
    m_device.Record(FakeDevice::Call::kWrite, m_comNumber);
    Bytes request(data, data + count);
    const Bytes reply = m_device.ReplyTo(m_comNumber, request);
    m_pending.insert(m_pending.end(), reply.begin(), reply.end());
    m_device.m_writes.push_back(std::move(request));
    return count;
  }

  // Hands out what is pending, up to `count`, and never touches the buffer beyond that.
  std::size_t Read(BYTE* buffer, std::size_t count) override {
    m_device.Record(FakeDevice::Call::kRead, m_comNumber);
    m_device.m_readSizes.push_back(count);
    // With 5 bytes pending, a read of 3 returns 3 and keeps 2; a read of 8 returns 5.
    const std::size_t got = std::min(count, m_pending.size());
    std::copy_n(m_pending.begin(), got, buffer);
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(got));
    return got;
  }

 private:
  FakeDevice& m_device;
  int m_comNumber;
  Bytes m_pending;
};

int FakeDevice::Count(Call call) const {
  return static_cast<int>(
      std::count_if(m_events.begin(), m_events.end(), [call](const Event& e) { return e.call == call; }));
}

std::vector<int> FakeDevice::OpenAttempts() const {
  std::vector<int> attempts;
  for (const Event& e : m_events) {
    if (e.call == Call::kOpen || e.call == Call::kOpenFailed) attempts.push_back(e.comNumber);
  }
  return attempts;
}

void FakeDevice::Rescan() { Record(Call::kRescan, 0); }

std::unique_ptr<Port> FakeDevice::Open(int comNumber) {
  const auto found = m_presence.find(comNumber);
  // Unset, absent and refused numbers all fail alike: recorded as kOpenFailed, and no port is
  // made.
  if (found == m_presence.end() || found->second != Presence::kPresent) {
    Record(Call::kOpenFailed, comNumber);
    return nullptr;
  }
  return std::make_unique<FakePort>(*this, comNumber);
}

Bytes FakeDevice::ReplyTo(int comNumber, const Bytes& request) {
  // Queued replies come first, one per write; the responder answers only once the queue is empty,
  // and with neither the reply is empty.
  if (!m_replies.empty()) {
    Bytes reply = std::move(m_replies.front());
    m_replies.pop_front();
    return reply;
  }
  return m_responder ? m_responder(comNumber, request) : Bytes{};
}

}  // namespace serial
