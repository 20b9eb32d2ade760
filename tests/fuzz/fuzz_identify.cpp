// Identification of one address against whatever the line may send. Each input is up to
// three replies, one for each request, on a fresh link and a fresh device, so that replies
// cut short, replies with trailing bytes, bytes left from an earlier longer reply and length
// fields beyond the reply buffer are all reached.
//
// Input layout: byte 0 the length of the first reply, byte 1 the length of the second, byte 2
// the network address asked; then the replies one after the other, the third taking the rest.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/serial/fake/fake_device.h"
#include "protocol/instrument_link.h"

namespace {

constexpr int kPort = 1;

// The next `count` input bytes (fewer at the end of the input).
serial::Bytes Take(const std::uint8_t*& data, std::size_t& size, std::size_t count) {
  const std::size_t taken = std::min(count, size);
  serial::Bytes bytes(data, data + taken);
  data += taken;
  size -= taken;
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::size_t firstLength = data[0];
  const std::size_t secondLength = data[1];
  const int address = data[2];
  data += 3;
  size -= 3;

  serial::FakeDevice device;
  device.SetPresence(kPort, serial::FakeDevice::Presence::kPresent);
  device.QueueReply(Take(data, size, firstLength));
  device.QueueReply(Take(data, size, secondLength));
  device.QueueReply(Take(data, size, size));
  serial::ScopedBackend installed(device);

  CInstrumentLink link;
  const int result = link.Identify(kPort, address);

  // Whatever arrived: a known result code and every port closed again. Reads past a buffer
  // are the sanitizer's to catch.
  using Call = serial::FakeDevice::Call;
  if (result < LINK_OK || result > LINK_PORT_ERROR) std::abort();
  if (device.OpenPorts() != 0 || device.Count(Call::kOpen) != device.Count(Call::kClose)) std::abort();
  return 0;
}
