// The simulator on real pseudo-terminals, seen from a hand-opened far end: what it needs to
// be a dependable stand-in for an instrument before the program is put against it.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "tests/tools/instrument-sim/raw_client.h"
#include "tools/instrument-sim/scenario_parser.h"
#include "tools/instrument-sim/simulator.h"

namespace {

using sim::Bytes;
using test_support::RawClient;
using namespace std::chrono_literals;

const Bytes kRequest5 = {0x00, 0x05, 0x04, 0x00, 0x10, 0x00, 0x00, 0x19};

std::unique_ptr<sim::Simulator> StartSimulator(const std::string& text) {
  std::string error;
  const std::optional<sim::Scenario> scenario = sim::ParseScenario(text, &error);
  if (!scenario) ADD_FAILURE() << error;
  return scenario ? std::make_unique<sim::Simulator>(*scenario) : nullptr;
}

TEST(SimulatorLineTest, LineIsRawBeforeTheFirstFrame) {
  // A far end that configures nothing: an echoing or line-editing terminal would swallow,
  // translate or echo these bytes.
  const auto simulator = StartSimulator("pace instant\naddress 10 param 13 data 0D 0A 11 13 7F 03 1A FF\n");
  ASSERT_TRUE(simulator);
  RawClient client(simulator->PathOf(1));
  ASSERT_TRUE(client.IsOpen());
  const Bytes request = sim::EncodeFrame(0x0A, 0x11, 0x0D, 0x13, Bytes{0x0D, 0x0A, 0x7F, 0x03, 0x1A, 0x04});
  ASSERT_TRUE(client.Write(request));

  const Bytes expected =
      sim::EncodeFrame(0x0A, 0x11, 0x0D, 0x13, Bytes{0x0D, 0x0A, 0x11, 0x13, 0x7F, 0x03, 0x1A, 0xFF});
  EXPECT_EQ(client.Read(expected.size(), 1s), expected);
  EXPECT_EQ(simulator->Requests(1), std::vector<Bytes>{request});
}

TEST(SimulatorLineTest, GarbageAndTornFramesDoNotHideTheNextRequest) {
  const auto simulator = StartSimulator("pace instant\naddress 5 name ZRN101\n");
  ASSERT_TRUE(simulator);
  RawClient client(simulator->PathOf(1));
  // Noise, then a header promising 68 bytes that never come, then a good request.
  Bytes stream = {0xFF, 0x13, 0x00, 0x07, 0x40, 0x00, 0x10};
  stream.insert(stream.end(), kRequest5.begin(), kRequest5.end());
  ASSERT_TRUE(client.Write(stream));

  const Bytes reply = sim::EncodeFrame(5, 0x10, 0, 0, Bytes{'Z', 'R', 'N', '1', '0', '1'});
  EXPECT_EQ(client.Read(reply.size(), 1s), reply);
  EXPECT_EQ(simulator->Requests(1), std::vector<Bytes>{kRequest5});
}

// A two-wire line's echo: every byte received comes back, garbage too, ahead of the reply.
TEST(SimulatorLineTest, EchoingPortReturnsWhatItReceivesBeforeTheReply) {
  const auto simulator = StartSimulator("echo\naddress 5 name ZRN101\n");
  ASSERT_TRUE(simulator);
  RawClient client(simulator->PathOf(1));
  Bytes stream = {0xFF, 0x13};
  stream.insert(stream.end(), kRequest5.begin(), kRequest5.end());
  ASSERT_TRUE(client.Write(stream));

  Bytes expected = stream;
  const Bytes reply = sim::EncodeFrame(5, 0x10, 0, 0, Bytes{'Z', 'R', 'N', '1', '0', '1'});
  expected.insert(expected.end(), reply.begin(), reply.end());
  EXPECT_EQ(client.Read(expected.size(), 1s), expected);
  EXPECT_EQ(simulator->Requests(1), std::vector<Bytes>{kRequest5});
}

TEST(SimulatorLineTest, FarEndClosingBetweenExchangesDoesNotHangTheLineUp) {
  const auto simulator = StartSimulator("pace instant\naddress 5 name ZRN101\n");
  ASSERT_TRUE(simulator);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    RawClient client(simulator->PathOf(1));
    ASSERT_TRUE(client.IsOpen());
    ASSERT_TRUE(client.Write(kRequest5));
    EXPECT_EQ(client.Read(14, 1s).size(), 14u);
    EXPECT_FALSE(client.SawHangUp());
  }
  EXPECT_FALSE(simulator->IsHungUp(1));
}

TEST(SimulatorLineTest, HangUpEndsTheFarEndsReadsAndRemovesThePath) {
  struct Case {
    const char* name;
    const char* scenario;
    bool byHandle;
    std::size_t replyBytes;  // bytes that reach the far end before the line goes
  } cases[] = {
      {"by the handle", "address 5 name ZRN101\n", true, 0},
      {"on the first request", "hangup after 1\naddress 5 name ZRN101\n", false, 0},
      {"in the middle of a reply", "pace instant\nhangup after 1 bytes 5\naddress 5 name ZRN101\n", false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto simulator = StartSimulator(c.scenario);
    ASSERT_TRUE(simulator);
    const std::string path = simulator->PathOf(1);
    {
      RawClient client(path);
      if (c.byHandle) {
        simulator->HangUp(1);
      } else {
        ASSERT_TRUE(client.Write(kRequest5));
      }
      EXPECT_EQ(client.Read(64, 2s).size(), c.replyBytes);
      EXPECT_TRUE(client.SawHangUp());
    }
    EXPECT_TRUE(simulator->IsHungUp(1));
    struct stat info;
    EXPECT_NE(stat(path.c_str(), &info), 0) << path << " still exists";
    // While the simulator lives the vanished path leads nowhere: its number is not handed to
    // the next pseudo-terminal, which another test or program may be using.
    int master = -1;
    int slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    EXPECT_NE(path, name);
    close(master);
    close(slave);
  }
}

TEST(SimulatorLineTest, StopsByItsHandleWithRepliesStillPending) {
  auto simulator = StartSimulator("delay 600000\naddress 5 name ZRN101\nnoise rate 20\n");
  ASSERT_TRUE(simulator);
  RawClient client(simulator->PathOf(1));
  ASSERT_TRUE(client.Write(kRequest5));
  ASSERT_TRUE(simulator->WaitForRequests(1, 1, 2s));
  EXPECT_FALSE(simulator->WaitUntilAnswered(1, 0ms));
  const auto start = std::chrono::steady_clock::now();
  simulator.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

}  // namespace
