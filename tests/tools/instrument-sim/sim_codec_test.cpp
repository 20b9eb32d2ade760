// The simulator's own logic without a line: cutting requests out of a noisy byte stream,
// reading scenarios, making and timing replies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/cp1251_matchers.h"
#include "tools/instrument-sim/frame_codec.h"
#include "tools/instrument-sim/reply_plan.h"
#include "tools/instrument-sim/scenario_parser.h"

namespace {

using sim::Bytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// Checksums are the byte sums: 0+5+4+0+0x10+0+0 = 0x19 for address 5 param 0, and 0+9+4+0+0x10+1+0
// = 0x1E for address 9 param 1. Length 4 means no data.
const Bytes kRequest5 = {0x00, 0x05, 0x04, 0x00, 0x10, 0x00, 0x00, 0x19};
const Bytes kRequest9 = {0x00, 0x09, 0x04, 0x00, 0x10, 0x01, 0x00, 0x1E};

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Drains the parser: Take yields one request per call until it returns an empty optional.
std::vector<Bytes> TakeAll(sim::RequestParser& parser) {
  std::vector<Bytes> frames;
  while (auto request = parser.Take()) frames.push_back(request->frame);
  return frames;
}

// Each case feeds the whole stream at once. Zero-byte noise matters because every 0x00 could start
// a frame, so the parser must step past false starts. Lengths 0xFFFF and 2 are outside what a
// frame can be (at least 4), so they must be skipped. The data case has length 6 (two data bytes),
// checksum 2+6+0x10+0x0A+0x0D = 0x2F.
TEST(RequestParserTest, FindsRequestsAmongNoise) {
  struct Case {
    const char* name;
    Bytes stream;
    std::vector<Bytes> expected;
  } cases[] = {
      {"one clean request", kRequest5, {kRequest5}},
      {"two back to back", Join({kRequest5, kRequest9}), {kRequest5, kRequest9}},
      {"noise before", Join({{0xFF, 0x13, 0x11, 0x0A}, kRequest5}), {kRequest5}},
      {"zero bytes of noise before", Join({{0x00, 0x00, 0x00}, kRequest5}), {kRequest5}},
      {"wrong checksum skipped", Join({{0x00, 0x05, 0x04, 0x00, 0x10, 0x00, 0x00, 0x18}, kRequest9}), {kRequest9}},
      {"length field beyond a frame", Join({{0x00, 0x01, 0xFF, 0xFF}, kRequest5}), {kRequest5}},
      {"length field too short", Join({{0x00, 0x01, 0x02, 0x00}, kRequest5}), {kRequest5}},
      {"request with data",
       {0x00, 0x02, 0x06, 0x00, 0x10, 0x00, 0x00, 0x0A, 0x0D, 0x2F},
       {{0x00, 0x02, 0x06, 0x00, 0x10, 0x00, 0x00, 0x0A, 0x0D, 0x2F}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RequestParser parser;
    parser.Feed(c.stream);
    EXPECT_EQ(TakeAll(parser), c.expected);
  }
}

TEST(RequestParserTest, RequestArrivingInPiecesComesOutWhole) {
  sim::RequestParser parser;
  // Every byte but the last is fed alone, and no request may come out early.
  for (std::size_t i = 0; i + 1 < kRequest5.size(); ++i) {
    parser.Feed(std::span(&kRequest5[i], 1));
    ASSERT_FALSE(parser.Take().has_value()) << "after byte " << i;
  }
  parser.Feed(std::span(&kRequest5.back(), 1));
  const auto request = parser.Take();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->address, 5);
  EXPECT_EQ(request->command, 0x10);
}

TEST(RequestParserTest, TornFrameGivesWayToTheRequestBehindIt) {
  // A header that promises more bytes than ever come must not hold up the request after it.
  sim::RequestParser parser;
  // Length 0x0040 promises 64 bytes. Only kRequest5 may come out afterwards, so the torn header
  // must not take kRequest5's bytes as its body.
  parser.Feed(Bytes{0x00, 0x07, 0x40, 0x00, 0x10});
  EXPECT_FALSE(parser.Take().has_value());
  parser.Feed(kRequest5);
  EXPECT_THAT(TakeAll(parser), ElementsAre(kRequest5));
}

// On a scenario mistake the test fails with the parser's error text, and the empty optional is
// still returned so callers can ASSERT on it.
std::optional<sim::Scenario> Parse(const std::string& text) {
  std::string error;
  std::optional<sim::Scenario> scenario = sim::ParseScenario(text, &error);
  EXPECT_TRUE(scenario.has_value()) << error;
  return scenario;
}

TEST(ScenarioTest, ReadsPortsAndLineBehaviour) {
  // Lines before the first port line set up COM1, so delay 7 lands there. Each port line starts a
  // new setup that the following lines change, so pace, pause, noise and hangup land on COM3. seed
  // belongs to the whole scenario.
  const auto scenario = Parse(
      "# comment line\n"
      "delay 7\n"
      "port 3 device /dev/ttyUSB0  # real adapter\n"
      "pace instant\n"
      "pause 7 60\n"
      "noise before 3\n"
      "noise rate 50\n"
      "hangup after 4 bytes 5\n"
      "seed 99\n");
  ASSERT_TRUE(scenario);
  ASSERT_EQ(scenario->ports.size(), 2u);
  const sim::PortSetup& first = scenario->ports[0];
  EXPECT_EQ(first.com, 1);
  EXPECT_EQ(first.delayMs, 7);
  EXPECT_TRUE(first.paced);
  const sim::PortSetup& third = scenario->ports[1];
  EXPECT_EQ(third.com, 3);
  EXPECT_EQ(third.device, "/dev/ttyUSB0");
  EXPECT_FALSE(third.paced);
  ASSERT_TRUE(third.pause);
  EXPECT_EQ(third.pause->afterBytes, 7);
  EXPECT_EQ(third.pause->ms, 60);
  EXPECT_EQ(third.noiseBefore, 3);
  EXPECT_EQ(third.noiseRate, 50);
  EXPECT_EQ(third.hangUpAfter, 4);
  EXPECT_EQ(third.hangUpBytes, 5);
  EXPECT_EQ(scenario->seed, 99u);
}

TEST(ScenarioTest, AnEmptyScenarioIsOneSilentPort) {
  // Blank and comment-only lines leave the default: one port, COM1, with no instruments.
  const auto scenario = Parse("  \n# nothing\n");
  ASSERT_TRUE(scenario);
  ASSERT_EQ(scenario->ports.size(), 1u);
  EXPECT_EQ(scenario->ports[0].com, 1);
  EXPECT_TRUE(scenario->ports[0].instruments.empty());
}

// The reply a one-line scenario gives to a request for `param` at `address`.
Bytes ReplyOf(const std::string& line, std::uint8_t address, std::uint8_t param) {
  const auto scenario = Parse(line);
  if (!scenario) return {};
  const sim::ReplyRule* rule = sim::FindRule(scenario->ports[0], address, param);
  if (!rule) return {0xEE};  // stands for "no rule": differs from every reply and from silence
  // Only address, command 0x10 and param are set; element stays default.
  sim::Request request;
  request.address = address;
  request.command = 0x10;
  request.param = param;
  return sim::ReplyFrame(*rule, request);
}

Bytes Frame(std::uint8_t address, std::uint8_t command, std::uint8_t param, std::uint8_t element,
            const std::string& data) {
  // Lets expected replies be written as text; EncodeFrame supplies header, length and checksum.
  return sim::EncodeFrame(address, command, param, element, Bytes(data.begin(), data.end()));
}

// name, date and maker answer params 0, 1 and 2. Error frames have command 0x40, echo the asked
// param, and carry the code as one data byte, e.g. 7+5+0x40+1+2 = 0x4F. A param rule wins over the
// address-wide one wherever it stands in the line. silent gives an empty reply, unlike the 0xEE of
// no rule.
TEST(ScenarioTest, AddressLinesGiveTheirReplies) {
  struct Case {
    const char* name;
    const char* line;
    std::uint8_t address;
    std::uint8_t param;
    Bytes expected;
  } cases[] = {
      {"name", "address 5 name ZRN101 date 150303 maker VELTRA", 5, 0, Frame(5, 0x10, 0, 0, "ZRN101")},
      {"date", "address 5 name ZRN101 date 150303 maker VELTRA", 5, 1, Frame(5, 0x10, 1, 0, "150303")},
      {"maker", "address 5 name ZRN101 date 150303 maker VELTRA", 5, 2, Frame(5, 0x10, 2, 0, "VELTRA")},
      {"unlisted param is silent", "address 5 name ZRN101", 5, 1, {0xEE}},
      {"unlisted address is silent", "address 5 name ZRN101", 6, 0, {0xEE}},
      {"error for any param", "address 7 error 2", 7, 1, {0x00, 0x07, 0x05, 0x00, 0x40, 0x01, 0x00, 0x02, 0x4F}},
      {"error code 3 to param 1",
       "address 5 param 1 error 3",
       5,
       1,
       {0x00, 0x05, 0x05, 0x00, 0x40, 0x01, 0x00, 0x03, 0x4E}},
      {"param rule before any-param rule", "address 9 error 4 param 1 silent", 9, 1, {}},
      {"any-param rule where no param rule", "address 9 error 4 param 1 silent", 9, 2, Frame(9, 0x40, 2, 0, "\x04")},
      {"quoted text with blanks", "address 1 param 0 text \"A B\"", 1, 0, Frame(1, 0x10, 0, 0, "A B")},
      {"UTF-8 text leaves as code page 1251", "address 1 param 0 text \"ЗРН\"", 1, 0,
       Frame(1, 0x10, 0, 0, "\xC7\xD0\xCD")},
      {"hex data", "address 1 param 0 data 00 0A0D 11 13 FF", 1, 0,
       Frame(1, 0x10, 0, 0, std::string("\x00\x0A\x0D\x11\x13\xFF", 6))},
      {"empty data", "address 1 param 0 data", 1, 0, Frame(1, 0x10, 0, 0, "")},
      {"bad checksum", "address 2 param 0 text AB badsum", 2, 0,
       [] {
         // badsum sends the right frame with its checksum raised by one.
         Bytes f = Frame(2, 0x10, 0, 0, "AB");
         ++f.back();
         return f;
       }()},
      {"wrong address echo", "address 2 param 0 text AB echo-address 3", 2, 0, Frame(3, 0x10, 0, 0, "AB")},
      {"wrong param echo", "address 2 param 0 text AB echo-param 1", 2, 0, Frame(2, 0x10, 1, 0, "AB")},
      {"wrong element echo", "address 2 param 0 text AB echo-element 9", 2, 0, Frame(2, 0x10, 0, 9, "AB")},
      {"raw frame", "address 4 param 0 raw 00 04 00 00", 4, 0, {0x00, 0x04, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplyOf(c.line, c.address, c.param), c.expected);
  }
}

// Errors are prefixed "scenario:LINE:"; HasSubstr checks only the start of each message.
TEST(ScenarioTest, MistakesNameTheirLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
  } cases[] = {
      {"unknown directive", "port 1\nfrobnicate 3\n", "scenario:2: unknown directive"},
      {"port out of range", "port 9\n", "scenario:1: port number must be a number from 1 to 8"},
      {"address out of range", "address 256 error 2\n", "scenario:1: address must be"},
      {"error code out of range", "address 1 error 300\n", "scenario:1: error code must be"},
      {"address without reply", "address 5\n", "scenario:1: address needs a reply"},
      {"modifier without reply", "address 5 badsum\n", "scenario:1: unknown word \"badsum\""},
      {"unclosed quote", "address 5 name \"ZRN\n", "scenario:1: a quoted text is not closed"},
      {"raw without bytes", "address 5 raw\n", "scenario:1: raw needs hex bytes"},
      {"trailing word", "delay 5 6\n", "scenario:1: unexpected \"6\""},
      {"hangup without after", "hangup 3\n", "scenario:1: hangup takes after N"},
      {"negative delay", "delay -1\n", "scenario:1: delay (ms) must be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(sim::ParseScenario(c.text, &error).has_value());
    EXPECT_THAT(error, HasSubstr(c.expected));
  }
}

// The program's frame buffer holds 1024 bytes: data and text replies carry what the header
// and the checksum leave of it, a raw reply may be a whole frame.
TEST(ScenarioTest, RepliesFitTheProgramsFrameBuffer) {
  // 1024 bytes less 7 header bytes and 1 checksum leaves 1016 for data or text; raw bytes are the
  // whole frame, so 1024.
  struct Case {
    const char* name;
    const char* clause;
    std::size_t bytes;
    bool accepted;
  } cases[] = {
      {"data filling a frame", "data", 1016, true}, {"data one byte over", "data", 1017, false},
      {"text filling a frame", "text", 1016, true}, {"text one byte over", "text", 1017, false},
      {"raw of a whole frame", "raw", 1024, true},  {"raw one byte over", "raw", 1025, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "AAAA" is two bytes 0xAA as hex, four letters as text.
    const std::size_t letters = std::string_view(c.clause) == "text" ? c.bytes : 2 * c.bytes;
    const std::string line = std::string("address 1 param 0 ") + c.clause + " " + std::string(letters, 'A');
    std::string error;
    EXPECT_EQ(sim::ParseScenario(line, &error).has_value(), c.accepted);
    if (c.accepted) {
      // An accepted reply of any of the three kinds comes out exactly 1024 bytes long.
      EXPECT_EQ(ReplyOf(line, 1, 0).size(), 1024u);
    } else {
      EXPECT_THAT(error, HasSubstr("is longer than a frame"));
    }
  }
}

TEST(ReplyPlanTest, PacedReplyTakesOneCharacterTimePerByte) {
  const Bytes reply = Frame(5, 0x10, 0, 0, "ZRN101");
  // Paced, byte i arrives at delay + (i+1) byte times. This 14-byte frame (8 framing + 6 data)
  // ends at 5 + 14 × 1.0417 ≈ 19.58 ms.
  const auto emissions = sim::Schedule(reply, 5, true, std::nullopt);
  ASSERT_EQ(emissions.size(), reply.size());
  EXPECT_EQ(emissions.front().at, 5ms + sim::kByteTime);
  EXPECT_EQ(emissions.back().at, 5ms + 14 * sim::kByteTime);
  const double lastMs = std::chrono::duration<double, std::milli>(emissions.back().at).count();
  EXPECT_NEAR(lastMs, 5 + 14 * 1.0417, 0.01);
}

TEST(ReplyPlanTest, PauseHoldsBackTheRest) {
  const Bytes reply = Frame(5, 0x10, 0, 0, "ZRN101");
  // Instant with a pause after 7 bytes: two emissions, the first at the 2 ms delay and the rest 60
  // ms later, at 62 ms.
  const auto instant = sim::Schedule(reply, 2, false, sim::Pause{7, 60});
  ASSERT_EQ(instant.size(), 2u);
  EXPECT_EQ(instant[0].at, 2ms);
  EXPECT_EQ(instant[0].bytes, Bytes(reply.begin(), reply.begin() + 7));
  EXPECT_EQ(instant[1].at, 62ms);
  EXPECT_EQ(instant[1].bytes, Bytes(reply.begin() + 7, reply.end()));
  const auto paced = sim::Schedule(reply, 0, true, sim::Pause{7, 60});
  // Paced, the pause adds to the gap between bytes 7 and 8, which is 60 ms plus one byte time.
  EXPECT_EQ(paced[7].at - paced[6].at, 60ms + sim::kByteTime);
}

TEST(ReplyPlanTest, NoiseGoesBeforeTheReplyAndHangUpCutsIt) {
  const auto scenario = Parse("pace instant\npause 2 30\nhangup after 2 bytes 4\naddress 5 name ZRN101\n");
  ASSERT_TRUE(scenario);
  sim::Request request;
  request.address = 5;
  request.command = 0x10;
  const Bytes noise = {0xAA, 0xBB};
  const Bytes reply = Frame(5, 0x10, 0, 0, "ZRN101");

  // The caller's noise goes in front of the first emission. The pause counts only reply bytes, so
  // it cuts after two of them and sends the rest at 30 ms.
  const sim::ReplyPlan first = sim::PlanReply(scenario->ports[0], request, 1, noise);
  EXPECT_FALSE(first.hangUp);
  ASSERT_EQ(first.emissions.size(), 2u);
  EXPECT_EQ(first.emissions[0].bytes, Join({noise, Bytes(reply.begin(), reply.begin() + 2)}));
  EXPECT_EQ(first.emissions[1].at, 30ms);

  // For request 2, matching "after 2", the plan keeps only the first emission (noise and two reply
  // bytes), drops the rest and hangs up at 0 ms.
  const sim::ReplyPlan second = sim::PlanReply(scenario->ports[0], request, 2, noise);
  EXPECT_TRUE(second.hangUp);
  ASSERT_EQ(second.emissions.size(), 1u);
  EXPECT_EQ(second.emissions[0].bytes, Join({noise, Bytes(reply.begin(), reply.begin() + 2)}));
  EXPECT_EQ(second.hangUpAt, 0ms);
}

}  // namespace
