// The faults of a sick bus as the simulator plays them: another master on the line, a line held
// at space, replies at another speed, two instruments at one address and a marginal link. The
// line model first, on cases worked out by hand; then the replies a scenario gives; then what a
// far end reads from a pseudo-terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "tests/tools/instrument-sim/raw_client.h"
#include "tools/instrument-sim/frame_codec.h"
#include "tools/instrument-sim/reply_plan.h"
#include "tools/instrument-sim/scenario_parser.h"
#include "tools/instrument-sim/simulator.h"
#include "tools/instrument-sim/wire.h"

namespace {

using sim::Bytes;
using test_support::RawClient;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// Copies the string's characters as bytes, one byte per char, so a multi-byte UTF-8 character
// becomes several bytes.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Gives a followed by b without changing either; the tests use it to bury a frame in garbage and
// to build the exact read they expect from two frames sent back to back.
Bytes Join(const Bytes& a, const Bytes& b) {
  Bytes all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

// Builds a read request the way the simulator would see it arrive: the parsed fields and the
// encoded frame carry the same address and param, with an empty data part.
sim::Request ReadRequest(std::uint8_t address, std::uint8_t param) {
  sim::Request request;
  request.address = address;
  request.command = sim::kReadParam;
  request.param = param;
  request.frame = sim::EncodeFrame(address, sim::kReadParam, param, 0, {});
  return request;
}

// Every frame that checks out in `bytes`, as the simulator's own frame codec cuts them.
std::vector<Bytes> FramesIn(const Bytes& bytes) {
  // The whole buffer goes in before anything is taken, so a frame can't be split across feeds;
  // Take is repeated until it yields nothing, and the tests compare the result as an ordered list.
  sim::RequestParser parser;
  parser.Feed(bytes);
  std::vector<Bytes> frames;
  while (auto frame = parser.Take()) frames.push_back(frame->frame);
  return frames;
}

// Keeps only the byte values and drops each byte's arrival time, so the comparisons ignore timing.
Bytes BytesOf(const sim::Reception& reception) {
  Bytes bytes;
  for (const sim::Received& received : reception.bytes) bytes.push_back(received.byte);
  return bytes;
}

// Joins the emissions' bytes in their order and drops their times: the total of what the far end
// would read for this plan.
Bytes BytesOf(const sim::ReplyPlan& plan) {
  Bytes bytes;
  for (const sim::Emission& emission : plan.emissions)
    bytes.insert(bytes.end(), emission.bytes.begin(), emission.bytes.end());
  return bytes;
}

// Sets only the two counts the case table needs and leaves every other field of LineCounters at
// its default.
sim::LineCounters Counters(long framing, long breaks) {
  sim::LineCounters counters;
  counters.framing = framing;
  counters.breaks = breaks;
  return counters;
}

// A failed parse is recorded as a non-fatal failure showing the parser's message, and an empty
// Scenario comes back so the test keeps running.
sim::Scenario ParseOrFail(const std::string& text) {
  std::string error;
  const std::optional<sim::Scenario> scenario = sim::ParseScenario(text, &error);
  EXPECT_TRUE(scenario.has_value()) << error;
  return scenario.value_or(sim::Scenario{});
}

// The line model against characters worked out bit by bit: at 4800 baud each bit lasts two of
// the receiver's, at 9600 every sample sits in the middle of a bit.
TEST(WireTest, ReceiverReadsWhatTheLineCarries) {
  // Each case gives the drivers on the line, whether the line rests at space rather than mark, the
  // bytes the 9600-baud receiver should take, and the error counts it should log.
  struct Case {
    const char* name;
    std::vector<sim::Transmitter> transmitters;
    bool inverted;
    Bytes expected;
    sim::LineCounters counters;
  } cases[] = {
      {"nothing on a sound line", {}, false, {}, {}},
      {"nothing on a line at space: its break came before", {}, true, {}, {}},
      {"9600 reads back as sent",
       {{0ms, 9600, {0x00, 0xFF, 0x55, 0x0D}, std::nullopt}},
       false,
       {0x00, 0xFF, 0x55, 0x0D},
       {}},
      {"9600 with a pause inside", {{0ms, 9600, {0x41, 0x42}, sim::Pause{1, 30}}}, false, {0x41, 0x42}, {}},
      // 0x55 sent at 4800: the start bit and every data bit cover two samples; the stop
      // sample falls on data bit 3 (space), then the rest of the character reads as a second.
      {"0x55 at 4800", {{0ms, 4800, {0x55}, std::nullopt}}, false, {0x66, 0xE6}, Counters(1, 0)},
      // Nine bits of space at half the speed outlast a whole character: a break.
      {"0x00 at 4800 is a break", {{0ms, 4800, {0x00}, std::nullopt}}, false, {0x00}, Counters(0, 1)},
      // Inverted, 0xFE rises for its start bit and data bit 0, then stays at space for good.
      {"0xFE on a line at space", {{0ms, 9600, {0xFE}, std::nullopt}}, true, {0x00}, Counters(0, 1)},
      {"two drivers at once: a wired AND",
       {{0ms, 9600, {0x0F, 0x3C}, std::nullopt}, {0ms, 9600, {0xF0, 0x35}, std::nullopt}},
       false,
       {0x00, 0x34},
       {}},
      {"two drivers apart: one after the other",
       {{0ms, 9600, {0x41}, std::nullopt}, {5ms, 9600, {0x42}, std::nullopt}},
       false,
       {0x41, 0x42},
       {}},
  };
  // Worked 0x55 at 4800, one sample per receiver bit: the start covers samples 0-1, so data
  // samples 1..8 read 0,1,1,0,0,1,1,0, which is 0x66, and sample 9 lands on the space half of data
  // bit 3, a framing error; the next start is found at sample 12 and reads 0xE6 with a good stop.
  // Wired AND: 0x0F&0xF0 is 0x00 and 0x3C&0x35 is 0x34, and both stops sit at mark. For 0x00 at
  // 4800, only one byte is expected, so after a break the receiver must not start a new character
  // on the eight space samples that remain.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::Reception reception = sim::Receive(c.transmitters, c.inverted);
    EXPECT_EQ(BytesOf(reception), c.expected);
    EXPECT_EQ(reception.counters, c.counters);
  }
}

// A reply sent at the receiver's own speed, with a pause, must land on the same times that
// Schedule gives for it, byte for byte.
TEST(WireTest, CharactersAtTheReceiversSpeedArriveWhenTheScheduleSays) {
  const Bytes reply = sim::EncodeFrame(5, sim::kReadParam, 0, 0, Text("ZRN101"));
  const std::vector<sim::Transmitter> one = {{7ms, 9600, reply, sim::Pause{3, 50}}};
  const sim::Reception reception = sim::Receive(one, false);
  const std::vector<sim::Emission> schedule = sim::Schedule(reply, 7, true, sim::Pause{3, 50});
  // Same count first, so indexing schedule[i] into reception.bytes stays in range.
  ASSERT_EQ(reception.bytes.size(), schedule.size());
  for (std::size_t i = 0; i < schedule.size(); ++i) {
    // A double count of microseconds keeps the fraction, so a sub-microsecond drift isn't cut off
    // before it is compared against the one-microsecond tolerance.
    const std::chrono::duration<double, std::micro> apart = reception.bytes[i].at - schedule[i].at;
    EXPECT_NEAR(apart.count(), 0, 1) << "byte " << i;
  }
}

// SpoilHiddenFrames must leave no frame to be found while changing exactly one byte per frame that
// was there: none for the run of zeros, two for two frames.
TEST(WireTest, HiddenFramesAreSpoiledAndNothingElse) {
  const Bytes frame = sim::EncodeFrame(3, sim::kReadParam, 1, 0, Text("AB"));
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"a frame alone", frame},
      {"a frame inside garbage", Join(Join({0x13, 0xFF, 0x00}, frame), {0x00, 0x00})},
      {"two frames", Join(frame, frame)},
      {"only zeros", Bytes(40, 0x00)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, so c.bytes remains the untouched reference for both checks below.
    Bytes bytes = c.bytes;
    sim::SpoilHiddenFrames(bytes);
    EXPECT_THAT(FramesIn(bytes), ::testing::IsEmpty());
    std::size_t changed = 0;
    // Relies on SpoilHiddenFrames keeping the length, and counts the positions whose byte differs.
    for (std::size_t i = 0; i < bytes.size(); ++i) changed += bytes[i] != c.bytes[i];
    EXPECT_EQ(changed, FramesIn(c.bytes).size());
  }
}

// Each text is parsed as a whole scenario with no port line; it must produce one port, which the
// case's check then inspects.
TEST(FaultScenarioTest, DirectivesAreRead) {
  struct Case {
    const char* name;
    const char* text;
    // Runs against the only port, after the test has checked that there is exactly one.
    std::function<void(const sim::PortSetup&)> check;
  } cases[] = {
      {"master with a param", "master addresses 1,5 param 2 interval 200",
       [](const sim::PortSetup& port) {
         ASSERT_TRUE(port.master);
         EXPECT_EQ(port.master->addresses, (std::vector<std::uint8_t>{1, 5}));
         EXPECT_EQ(port.master->param, 2);
         EXPECT_EQ(port.master->intervalMs, 200);
       }},
      {"master asking one address for its name", "master addresses 255 interval 50",
       [](const sim::PortSetup& port) {
         ASSERT_TRUE(port.master);
         EXPECT_EQ(port.master->addresses, std::vector<std::uint8_t>{255});
         EXPECT_EQ(port.master->param, 0);
       }},
      {"space without breaks of its own", "space",
       [](const sim::PortSetup& port) {
         ASSERT_TRUE(port.space);
         EXPECT_EQ(port.space->breakEveryMs, 0);
       }},
      {"space with a break every 20 ms", "space interval 20",
       [](const sim::PortSetup& port) {
         ASSERT_TRUE(port.space);
         EXPECT_EQ(port.space->breakEveryMs, 20);
       }},
      {"port speed", "speed 19200", [](const sim::PortSetup& port) { EXPECT_EQ(port.baud, 19200); }},
      {"reply speed", "address 5 name ZRN101 speed 4800 date 150303",
       [](const sim::PortSetup& port) {
         // The speed given after name sets only that reply's speed; the port stays at its default
         // of 9600.
         EXPECT_EQ(port.baud, 9600);
         EXPECT_EQ(port.instruments.at(5).byParam.at(0).baud, 4800);
         // The date reply, kept under param 1, has no speed of its own.
         EXPECT_FALSE(port.instruments.at(5).byParam.at(1).baud);
       }},
      {"twin with its own reaction time", "address 5 name ZRN101 twin delay 30 name PVT205 maker X",
       [](const sim::PortSetup& port) {
         // The delay written after twin belongs to the twin; the first instrument gets none from
         // it.
         EXPECT_FALSE(port.instruments.at(5).delayMs);
         const sim::Instrument& twin = port.twins.at(5);
         EXPECT_EQ(twin.delayMs, 30);
         EXPECT_EQ(twin.byParam.at(0).data, Text("PVT205"));
         EXPECT_EQ(twin.byParam.at(2).data, Text("X"));
         // The twin holds only the params it names, name under 0 and maker under 2, and it takes
         // nothing from the first instrument's entries.
         EXPECT_FALSE(twin.byParam.count(1));
       }},
      {"marginal with a seed", "address 5 name ZRN101 marginal 10% seed 7",
       [](const sim::PortSetup& port) {
         ASSERT_TRUE(port.instruments.at(5).marginal);
         EXPECT_EQ(port.instruments.at(5).marginal->percent, 10);
         EXPECT_EQ(port.instruments.at(5).marginal->seed, 7u);
       }},
      {"marginal with the default seed", "address 5 marginal 100% name ZRN101",
       [](const sim::PortSetup& port) {
         ASSERT_TRUE(port.instruments.at(5).marginal);
         EXPECT_EQ(port.instruments.at(5).marginal->percent, 100);
         // With no seed written, the marginal seed comes out as 1.
         EXPECT_EQ(port.instruments.at(5).marginal->seed, 1u);
       }},
      {"none of it unless asked", "address 5 name ZRN101",
       [](const sim::PortSetup& port) {
         EXPECT_FALSE(port.master);
         EXPECT_FALSE(port.space);
         EXPECT_EQ(port.baud, 9600);
         EXPECT_TRUE(port.twins.empty());
         EXPECT_FALSE(port.instruments.at(5).marginal);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::Scenario scenario = ParseOrFail(c.text);
    ASSERT_EQ(scenario.ports.size(), 1u);
    c.check(scenario.ports[0]);
  }
}

TEST(FaultScenarioTest, MistakesNameTheirLine) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"master 1,5 interval 200", "master takes addresses"},
      {"master addresses 1,5", "missing interval"},
      {"master addresses 1,,5 interval 20", "address must be"},
      {"master addresses 1,256 interval 20", "address must be"},
      {"master addresses 1 interval 0", "interval (ms) must be"},
      {"master addresses 1 param 300 interval 10", "param must be"},
      {"space 20", "space takes [interval MS]"},
      {"space interval 0", "interval (ms) must be"},
      {"speed 100", "speed (baud) must be"},
      {"speed fast", "speed (baud) must be"},
      {"address 5 speed 4800", "unknown word \"speed\""},
      {"address 5 name A marginal 10", "marginal takes a share"},
      {"address 5 name A marginal 101%", "marginal takes a share"},
      {"address 5 name A marginal 10% seed", "missing seed"},
      {"address 5 name A twin marginal 5%", "marginal belongs to the first instrument"},
      {"address 5 name A twin name B twin name C", "unknown word \"twin\""},
      {"address 5 name A twin delay -1 name B", "delay (ms) must be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    // A mistake rejects the whole scenario: no partial result comes back.
    EXPECT_FALSE(sim::ParseScenario(std::string("port 2\n") + c.text + "\n", &error).has_value());
    EXPECT_THAT(error, HasSubstr(std::string("scenario:2: ") + c.expected));
  }
}

// The reply that the first port of `text` gives to a read of `param` at `address`.
sim::ReplyPlan PlanOf(const std::string& text, std::uint8_t address, std::uint8_t param, sim::Fate fate = {}) {
  const sim::Scenario scenario = ParseOrFail(text);
  // The parse failure has already been recorded by ParseOrFail; an empty plan lets the caller's
  // checks fail without indexing a missing port.
  if (scenario.ports.empty()) return {};
  // The fate defaults to an empty Fate, and only the marginal test passes a drawn one.
  return sim::PlanReply(scenario.ports[0], ReadRequest(address, param), 1, {}, fate);
}

// The clean reply to a read of param 0 at address 5 carrying the first instrument's name; it is 14
// characters.
const Bytes kZrn = sim::EncodeFrame(5, sim::kReadParam, 0, 0, Text("ZRN101"));
// The twin's clean reply: the same header with its own name.
const Bytes kPvt = sim::EncodeFrame(5, sim::kReadParam, 0, 0, Text("PVT205"));

// Replies that the line garbles never hold a frame, however the speeds and contents fall.
TEST(FaultReplyTest, GarbledRepliesHoldNoFrame) {
  // The contents cover a name, an error, all-zero and mostly-0xFF data, and a long non-ASCII text.
  const char* replies[] = {
      "name ZRN101",
      "error 2",
      "param 0 data 00 00 00 00 00 00",
      "param 0 data FF FF FF 00 FF",
      "param 0 text \"Прибор 1 с длинным именем, какое бывает у приборов\"",
  };
  const char* faults[] = {
      "speed 4800\n",  "speed 19200\n",  "speed 2400\n", "speed 38400\n",       "speed 1200\n",
      "speed 57600\n", "speed 115200\n", "space\n",      "space\nspeed 4800\n", "pace instant\nspeed 14400\n",
  };
  for (const char* fault : faults) {
    for (const char* reply : replies) {
      // The fault lines come before the address line, so they set the port rather than one reply.
      const std::string text = std::string(fault) + "address 5 " + reply + "\n";
      SCOPED_TRACE(text);
      const sim::ReplyPlan plan = PlanOf(text, 5, 0);
      // The same reply parsed without the fault line, so the garbled read can be told apart from
      // the clean frame.
      const Bytes clean =
          sim::PlanReply(ParseOrFail(std::string("address 5 ") + reply).ports[0], ReadRequest(5, 0), 1, {}).frame;
      const Bytes read = BytesOf(plan);
      EXPECT_NE(read, clean);
      EXPECT_THAT(FramesIn(read), ::testing::IsEmpty());
      // plan.frame must report the garbled bytes that went out, not the clean frame it started
      // from.
      EXPECT_EQ(read, plan.frame) << "what is reported is what went out";
      // Planning again from a fresh parse gives identical bytes, so the garbling depends only on
      // the scenario.
      EXPECT_EQ(BytesOf(PlanOf(text, 5, 0)), read) << "the same garbage every time";
    }
  }
}

// A receiver that reads a line at space or a slower transmitter finds stop bits at space.
TEST(FaultReplyTest, ALineAtSpaceOrASlowerSpeedCausesReceiveErrors) {
  // Four routes to receive errors: a line at space, a slower port speed, a slower speed on one
  // reply, and an error reply that a twin overlaps after 3 ms.
  for (const char* text : {"space\naddress 5 name ZRN101", "speed 4800\naddress 5 name ZRN101",
                           "address 5 name ZRN101 speed 2400", "address 5 error 2 twin delay 3 name PVT205"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(PlanOf(text, 5, 0).counters.Any());
  }
}

TEST(FaultReplyTest, SecondInstrumentAtTheSameAddress) {
  // The first reply takes 14 characters, 14.6 ms: a twin that begins later is heard after it.
  struct Case {
    const char* name;
    const char* text;
    // Listed in the order the far end meets them; with no entries, nothing in the read passes as a
    // frame.
    std::vector<Bytes> frames;  // whole frames the far end finds in what it reads
  } cases[] = {
      {"twin after the first", "address 5 name ZRN101 twin delay 20 name PVT205", {kZrn, kPvt}},
      {"twin first", "delay 20\naddress 5 name ZRN101 twin delay 0 name PVT205", {kPvt, kZrn}},
      {"twin silent for this param", "address 5 name ZRN101 twin delay 0 date 150304", {kZrn}},
      {"twin alone answers", "address 5 date 150303 twin delay 3 name PVT205", {kPvt}},
      {"at once", "address 5 name ZRN101 twin delay 0 name PVT205", {}},
      {"same identity at once", "address 5 name ZRN101 twin delay 0 name ZRN101", {}},
      {"twin begins inside the first", "address 5 name ZRN101 twin delay 3 name PVT205", {}},
      {"twin ends inside the first", "delay 10\naddress 5 name ZRN101 twin delay 0 name PVT205", {}},
      {"twin at another speed, apart", "address 5 name ZRN101 twin delay 20 name PVT205 speed 4800", {kZrn}},
  };
  // The twin at 20 ms starts after the first reply's 14.6 ms; with a port delay of 20 the twin, at
  // 0, goes first. A port delay of 10 puts the twin's 0 to 14.6 ms across the first reply's start
  // at 10. A twin with only a date has nothing for param 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::ReplyPlan plan = PlanOf(c.text, 5, 0);
    const Bytes read = BytesOf(plan);
    // Something always reaches the far end, even when overlapping replies leave no frame in it.
    EXPECT_FALSE(read.empty());
    EXPECT_EQ(FramesIn(read), c.frames);
    // When both frames survive, the read must be exactly those two with no gap, and the line must
    // log no error.
    if (c.frames.size() == 2) {
      EXPECT_EQ(read, Join(c.frames[0], c.frames[1])) << "nothing between or around them";
      EXPECT_FALSE(plan.counters.Any());
    }
  }
}

// A count over many requests, as a test of the scan would make it: the share is near what the
// line says, and the same seed gives the same fates.
TEST(FaultReplyTest, MarginalLinkSpoilsItsShareOfReplies) {
  struct Case {
    int percent;
    // Ten percent of 1000 is 100 expected, and the range 60 to 140 allows for the spread of the
    // draws.
    int least;  // of 1000 replies spoiled, at least and at most
    int most;
  } cases[] = {{0, 0, 0}, {10, 60, 140}, {50, 430, 570}, {100, 1000, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    const sim::Scenario scenario =
        ParseOrFail("address 5 name ZRN101 marginal " + std::to_string(c.percent) + "% seed 7\n");
    const sim::Marginal& marginal = *scenario.ports[0].instruments.at(5).marginal;
    // Each call starts a fresh generator from the seed and draws one fate per request; a reply is
    // silent when nothing is read, and corrupt when bytes are read that differ from kZrn. The list
    // it fills records 0 for clean, 1 for silent and 2 for corrupt.
    auto count = [&](std::uint32_t seed, std::vector<int>* fates) {
      std::mt19937 draws(seed);
      int silent = 0;
      int corrupt = 0;
      for (int i = 0; i < 1000; ++i) {
        const sim::Fate fate = sim::DrawFate(marginal, draws);
        const Bytes read = BytesOf(sim::PlanReply(scenario.ports[0], ReadRequest(5, 0), i + 1, {}, fate));
        if (read.empty()) {
          ++silent;
        } else if (read != kZrn) {
          ++corrupt;
          // A corrupt reply keeps the length of the clean frame but must hold no frame.
          EXPECT_EQ(read.size(), kZrn.size());
          EXPECT_THAT(FramesIn(read), ::testing::IsEmpty());
        }
        if (fates) fates->push_back(read.empty() ? 1 : read != kZrn ? 2 : 0);
      }
      return std::pair(silent, corrupt);
    };
    std::vector<int> first;
    std::vector<int> again;
    std::vector<int> otherSeed;
    const auto [silent, corrupt] = count(marginal.seed, &first);
    count(marginal.seed, &again);
    // The seed next to it, to show that the fates follow the seed.
    count(marginal.seed + 1, &otherSeed);
    EXPECT_GE(silent + corrupt, c.least);
    EXPECT_LE(silent + corrupt, c.most);
    if (c.percent > 0) {
      // Any nonzero share spoils replies in both ways, silence and corruption.
      EXPECT_GT(silent, 0);
      EXPECT_GT(corrupt, 0);
    }
    EXPECT_EQ(first, again);
    // At 0% every fate is clean whatever the seed, so the two seeds are compared only for shares
    // strictly between 0 and 100.
    if (c.percent > 0 && c.percent < 100) {
      EXPECT_NE(first, otherSeed);
    }
  }
}

// The request another master sends reaches the far end unchanged under the default pace, instant
// pace or a slower port speed; only a line at space spoils it.
TEST(FaultReplyTest, SecondMastersRequestCrossesTheLineAsItIs) {
  const Bytes request = sim::EncodeFrame(5, sim::kReadParam, 1, 0, {});
  struct Case {
    const char* scenario;
    bool whole;  // the far end reads the request as it was sent
  } cases[] = {
      {"master addresses 5 param 1 interval 100", true},
      {"pace instant\nmaster addresses 5 param 1 interval 100", true},
      {"speed 4800\nmaster addresses 5 param 1 interval 100", true},
      {"space\nmaster addresses 5 param 1 interval 100", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    const sim::ReplyPlan plan = sim::PlanForeignRequest(ParseOrFail(c.scenario).ports[0], request);
    const Bytes read = BytesOf(plan);
    // A whole request comes with a frame that can be found and with no line errors; a spoiled one
    // comes with neither the frame nor a clean count.
    EXPECT_EQ(read == request, c.whole);
    EXPECT_EQ(FramesIn(read).empty(), !c.whole);
    EXPECT_EQ(plan.counters.Any(), !c.whole);
  }
}

// On a failed parse the error is recorded and null is returned, so each caller asserts that it got
// a simulator before using it.
std::unique_ptr<sim::Simulator> StartSimulator(const std::string& text) {
  std::string error;
  const std::optional<sim::Scenario> scenario = sim::ParseScenario(text, &error);
  if (!scenario) ADD_FAILURE() << error;
  return scenario ? std::make_unique<sim::Simulator>(*scenario) : nullptr;
}

// What a far end reads after one read request to address 5, on a real pseudo-terminal.
TEST(FaultLineTest, FarEndReadsTheFaultAfterItsRequest) {
  struct Case {
    const char* name;
    const char* scenario;
    std::vector<Bytes> frames;  // whole frames in what arrives
  } cases[] = {
      {"two instruments apart", "address 5 name ZRN101 twin delay 40 name PVT205", {kZrn, kPvt}},
      {"two instruments at once", "address 5 name ZRN101 twin delay 2 name PVT205", {}},
      {"another speed", "speed 19200\naddress 5 name ZRN101", {}},
      {"a line at space", "space\naddress 5 name ZRN101", {}},
      {"a link that spoils every reply", "address 5 name ZRN101 marginal 100% seed 3", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto simulator = StartSimulator(c.scenario);
    ASSERT_TRUE(simulator);
    // The scenarios have no port line, so their only port is number 1, and its pseudo-terminal
    // path is opened here.
    RawClient client(simulator->PathOf(1));
    ASSERT_TRUE(client.Write(sim::EncodeFrame(5, sim::kReadParam, 0, 0, {})));
    // It waits until the request is recorded and fully answered, so the short read afterwards
    // collects a reply that has already gone out.
    ASSERT_TRUE(simulator->WaitForRequests(1, 1, 2s));
    ASSERT_TRUE(simulator->WaitUntilAnswered(1, 2s));
    // The 4096-byte cap is larger than any reply here, so the read ends on its 300 ms timeout.
    const Bytes read = client.Read(4096, 300ms);
    EXPECT_EQ(FramesIn(read), c.frames);
  }
}

// The second master polls 5 and 6 in turn at 20 ms intervals. Only address 5 has an instrument, so
// the far end sees each request and then kZrn only after the request to 5.
TEST(FaultLineTest, SecondMasterAsksAndTheInstrumentsAnswer) {
  const auto simulator = StartSimulator("master addresses 5,6 param 0 interval 20\naddress 5 name ZRN101\n");
  ASSERT_TRUE(simulator);
  RawClient client(simulator->PathOf(1));
  const Bytes request5 = sim::EncodeFrame(5, sim::kReadParam, 0, 0, {});
  const Bytes request6 = sim::EncodeFrame(6, sim::kReadParam, 0, 0, {});
  // Address 6 has no instrument: its request goes unanswered.
  const std::vector<Bytes> expected = {request5, kZrn, request6, request5, kZrn};
  std::size_t size = 0;
  for (const Bytes& frame : expected) size += frame.size();
  // It reads exactly the size of the five expected frames; more or fewer bytes fail the checks
  // below.
  const Bytes read = client.Read(size, 5s);
  EXPECT_EQ(FramesIn(read), expected);
  EXPECT_EQ(read.size(), size) << "nothing but the frames";
  // Requests(1) is empty: the simulator does not record the requests of its own master as coming
  // from the far end.
  EXPECT_TRUE(simulator->Requests(1).empty()) << "the simulator's own requests are not the far end's";
}

TEST(FaultLineTest, LineAtSpaceDeliversLoneZeroBytes) {
  // With a break every 10 ms on a line held at space, each break reaches the far end as a single
  // 0x00.
  const auto simulator = StartSimulator("space interval 10\naddress 5 name ZRN101\n");
  ASSERT_TRUE(simulator);
  RawClient client(simulator->PathOf(1));
  const Bytes read = client.Read(4, 5s);
  EXPECT_EQ(read, Bytes(4, 0x00));
  // Each break is counted as it goes out, so the first three are in once the fourth is read.
  EXPECT_GE(simulator->LineErrors(1).breaks, 3);
  // Breaks are counted apart from framing errors, so the framing count stays at zero.
  EXPECT_EQ(simulator->LineErrors(1).framing, 0);
}

}  // namespace
