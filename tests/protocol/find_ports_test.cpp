// Port discovery: which of COM1..COM8 open, and where the probe stops.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "link_fixture.h"
#include "platform/beep/message_beep.h"
#include "platform/ports/linux/port_map.h"

namespace {

// Every port the probe asks for can be given a device in the COM port map.
static_assert(serial::kHighestMappedCom == LINK_PORT_COUNT);

using Event = serial::FakeDevice::Event;
using Table = std::array<int, 9>;

Table PortsOf(const CInstrumentLink& link) {
  Table table{};
  std::copy(std::begin(link.m_ports), std::end(link.m_ports), table.begin());
  return table;
}

TEST_F(LinkTest, FindPortsRecordsTheUnbrokenRunFromCom1) {
  constexpr Presence P = Presence::kPresent;
  constexpr Presence A = Presence::kAbsent;
  constexpr Presence R = Presence::kRefused;
  struct Case {
    const char* name;
    std::array<Presence, 10> com;  // COM1..COM10 (index 0 unused)
    Table expected;
    std::vector<int> tried;
  };
  const Case cases[] = {
      {"no port at all", {A, A, A, A, A, A, A, A, A, A}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1}},
      {"all eight", {A, P, P, P, P, P, P, P, P, P}, {8, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"gap after COM2", {A, P, P, A, P, A, A, A, A, A}, {2, 1, 1, 0, 0, 0, 0, 0, 0}, {1, 2, 3}},
      {"COM1 held by another program", {A, R, P, A, A, A, A, A, A, A}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1}},
      {"COM3 held by another program", {A, P, P, R, P, A, A, A, A, A}, {2, 1, 1, 0, 0, 0, 0, 0, 0}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serial::FakeDevice fresh;
    for (int n = 1; n < 10; ++n) fresh.SetPresence(n, c.com[static_cast<std::size_t>(n)]);
    serial::ScopedBackend use(fresh);
    CInstrumentLink probe;
    const long beepsBefore = MessageBeepCount();

    probe.FindPorts();

    EXPECT_EQ(PortsOf(probe), c.expected);
    // The map is rebuilt first; each port that opens is closed again before the next is
    // tried, and nothing is configured, written or read.
    std::vector<Event> calls = {{Call::kRescan, 0}};
    for (int port : c.tried) {
      if (c.expected[static_cast<std::size_t>(port)] == 1) {
        calls.push_back({Call::kOpen, port});
        calls.push_back({Call::kClose, port});
      } else {
        calls.push_back({Call::kOpenFailed, port});
      }
    }
    EXPECT_EQ(fresh.Events(), calls);
    EXPECT_EQ(MessageBeepCount(), beepsBefore) << "a probe never beeps";
  }
  // Each case's device has given way to the fixture's again, on which COM1 alone is present.
  link_.FindPorts();
  EXPECT_EQ(PortsOf(link_), (Table{1, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(LinkTest, SecondProbeStartsFromAClearedTable) {
  for (int n = 1; n <= 8; ++n) device_.SetPresence(n, Presence::kPresent);
  link_.FindPorts();
  ASSERT_EQ(PortsOf(link_), (Table{8, 1, 1, 1, 1, 1, 1, 1, 1}));

  device_.SetPresence(3, Presence::kAbsent);
  link_.FindPorts();
  EXPECT_EQ(PortsOf(link_), (Table{2, 1, 1, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
