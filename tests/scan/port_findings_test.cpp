// The findings of a port from what its reads saw: each rule on both sides of its threshold,
// the more specific finding alone where two would explain the same evidence, and none for a
// healthy line.
#include "scan/port_findings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scan/report_format.h"
#include "tests/scan/kept_json.h"

namespace {

using scan::Finding;
using scan::FindingKind;
using scan::LineEvidence;

// A line on which `answering` addresses each sent one sound frame to 10 requests each.
LineEvidence Answered(std::vector<int> answering) {
  // Each answering address adds one frame and 14 received bytes against 100 requests of 8 bytes
  // each, so Answered({1, 2, 3}) has 3 frames and 42 bytes received, and an empty list has none.
  LineEvidence evidence;
  evidence.requests = 100;
  evidence.bytesSent = 800;
  for (int address : answering) {
    evidence.answering.insert(address);
    ++evidence.frames;
    evidence.bytesReceived += 14;
  }
  return evidence;
}

// Only badFrames and bytesReceived change, so frames and the answering set stay as they were; an
// address listed twice counts two bad frames.
LineEvidence WithBadFrames(LineEvidence evidence, const std::vector<int>& addresses) {
  for (int address : addresses) {
    ++evidence.badFrames[address];
    evidence.bytesReceived += 14;
  }
  return evidence;
}

// Keeps the codes in the order PortFindings returned them, so each case checks which findings come
// and in what order.
std::vector<std::string> Codes(const std::vector<Finding>& findings) {
  std::vector<std::string> codes;
  for (const Finding& finding : findings) codes.push_back(finding.code);
  return codes;
}

// `lateAnswers` is passed to PortFindings as the addresses that answered late; `codes` is the
// expected order of finding codes, and an empty list means a healthy verdict.
struct Case {
  const char* name;
  LineEvidence evidence;
  std::vector<int> lateAnswers;
  std::vector<std::string> codes;
};

// Every one of the 256 requests ended in a silent read, and nothing at all was received.
LineEvidence Silent() {
  LineEvidence evidence;
  evidence.requests = 256;
  evidence.bytesSent = 2048;
  evidence.silentReads = 256;
  return evidence;
}

// Each byte received matches a sent byte, counted as an echo: 2048 of 2048, with no frame among
// them.
LineEvidence EchoesOnly() {
  LineEvidence evidence = Silent();
  evidence.echoes = 256;
  evidence.echoBytes = 2048;
  evidence.bytesReceived = 2048;
  return evidence;
}

// Every received byte is a zero and also counts as junk, but no address is marked as holding junk.
LineEvidence LoneZeros(long long zeros) {
  LineEvidence evidence = Silent();
  evidence.bytesReceived = zeros;
  evidence.zeroBytes = zeros;
  evidence.junkBytes = zeros;
  return evidence;
}

// 43 junk bytes in all (40 zeros and 3 others) at addresses 4 and 5; with no counters this gives
// no-frames, not held-low.
LineEvidence Garbage() {
  LineEvidence evidence = LoneZeros(40);
  evidence.bytesReceived += 3;  // three bytes besides the zeros
  evidence.junkBytes += 3;
  evidence.junkAddresses = {4, 5};
  return evidence;
}

// Five bytes that formed no frame at `address`; on an otherwise clean line one such address gives
// bad-frames-at, like a bad frame there.
LineEvidence WithJunkAt(LineEvidence evidence, int address) {
  evidence.junkAddresses.insert(address);
  evidence.junkBytes += 5;
  evidence.bytesReceived += 5;
  return evidence;
}

// The address answered to a repeated ask under `name`, unlike its first answer; this alone gives
// two-at-address.
LineEvidence WithOtherName(LineEvidence evidence, int address, const std::string& name) {
  evidence.otherNames[address] = name;
  return evidence;
}

// A second reply to one request also counts in the line's total frames, as a sound frame would.
LineEvidence WithSecondReply(LineEvidence evidence, int address) {
  ++evidence.secondFrames[address];
  ++evidence.frames;
  return evidence;
}

// The cases show that setting these counts changes the verdict: Garbage with 4 breaks becomes
// held-low, and LoneZeros with 0 breaks becomes no-frames.
LineEvidence WithCounters(LineEvidence evidence, std::uint32_t breaks, std::uint32_t framing) {
  evidence.counters.breaks = breaks;
  evidence.counters.framing = framing;
  return evidence;
}

// Both ends included: Range(1, 8) is 8 addresses.
std::vector<int> Range(int first, int last) {
  std::vector<int> addresses;
  for (int address = first; address <= last; ++address) addresses.push_back(address);
  return addresses;
}

TEST(PortFindingsTest, EachRuleOnBothSidesOfItsThreshold) {
  // The bad-frames cases trace the spread rule: three failing addresses give spread; with Range(1,
  // 8) plus 20 and 21 there are 10 answering and 2 failing, a fifth, so spread; 1 of 10 or 2 of 9
  // stay at.
  const Case cases[] = {
      {"a healthy line", Answered({1, 2, 3}), {}, {}},
      {"nothing asked: nothing to say", LineEvidence{}, {}, {}},
      {"not one byte", Silent(), {}, {"silent-line"}},
      {"only the requests' copies", EchoesOnly(), {}, {"echo-only"}},
      {"an echoing line with an instrument",
       [] {
         // All 100 requests come back as echoes, but one sound frame from address 5 makes the line
         // healthy, unlike EchoesOnly.
         LineEvidence evidence = Answered({5});
         evidence.echoes = 100;
         evidence.echoBytes = 800;
         evidence.bytesReceived += 800;
         return evidence;
       }(),
       {},
       {}},
      {"lone zero bytes", LoneZeros(40), {}, {"held-low"}},
      {"zeros and other bytes", Garbage(), {}, {"no-frames"}},
      {"zeros and other bytes, breaks counted", WithCounters(Garbage(), 4, 9), {}, {"held-low"}},
      {"lone zeros, the driver counted no break", WithCounters(LoneZeros(40), 0, 0), {}, {"no-frames"}},
      {"frame-shaped failures only", WithBadFrames(Silent(), {3}), {}, {"no-frames"}},
      {"one address fails, others clean", WithBadFrames(Answered({1, 2}), {7}), {}, {"bad-frames-at"}},
      {"two addresses fail", WithBadFrames(Answered({1, 2, 3}), {7, 8}), {}, {"bad-frames-at"}},
      {"bytes that formed no frame in one address's read", WithJunkAt(Answered({1, 2}), 7), {}, {"bad-frames-at"}},
      {"three addresses fail", WithBadFrames(Answered({1, 2, 3}), {7, 8, 9}), {}, {"bad-frames-spread"}},
      {"two of ten answering: a fifth", WithBadFrames(Answered(Range(1, 8)), {20, 21}), {}, {"bad-frames-spread"}},
      {"one of ten answering: less than a fifth", WithBadFrames(Answered(Range(1, 9)), {20}), {}, {"bad-frames-at"}},
      {"two of nine answering: too few for a share",
       WithBadFrames(Answered(Range(1, 7)), {20, 21}),
       {},
       {"bad-frames-at"}},
      {"a late answer on a healthy line", Answered({1, 2}), {2}, {"late"}},
      {"another name asked again", WithOtherName(Answered({1, 2}), 2, "B"), {}, {"two-at-address"}},
      {"a second reply to one request", WithSecondReply(Answered({1, 2}), 1), {}, {"two-at-address"}},
      {"failed frames where two answer: the two alone",
       WithBadFrames(WithOtherName(Answered({1, 2}), 2, "B"), {2}),
       {},
       {"two-at-address"}},
      {"two at one address, failures at another",
       WithBadFrames(WithSecondReply(Answered({1, 2}), 1), {7}),
       {},
       {"two-at-address", "bad-frames-at"}},
      {"a late answer besides failures", WithBadFrames(Answered({1, 2}), {7}), {2}, {"bad-frames-at", "late"}},
  };
  // SCOPED_TRACE puts the case's name in any failure message; every case uses a 200 ms timeout.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Codes(scan::PortFindings(c.evidence, c.lateAnswers, 200)), c.codes);
  }
}

// Scripts rest on the exit status: faults make it 3, notes explain and do not.
TEST(PortFindingsTest, FaultsAreTheLineIsNotSoundNotesExplain) {
  // Reads only the first finding, so each evidence passed here must give at least one.
  const auto kindOf = [](const LineEvidence& evidence, std::vector<int> late = {}) {
    return scan::PortFindings(evidence, late, 200).front().kind;
  };
  // Silent, echoing and late lines are notes, which leave the exit status alone; the zeros,
  // unframed bytes and bad frames are faults, even with only 3 lone zeros.
  EXPECT_EQ(kindOf(Silent()), FindingKind::kNote);
  EXPECT_EQ(kindOf(EchoesOnly()), FindingKind::kNote);
  EXPECT_EQ(kindOf(Answered({1}), {1}), FindingKind::kNote);
  EXPECT_EQ(kindOf(LoneZeros(3)), FindingKind::kFault);
  EXPECT_EQ(kindOf(Garbage()), FindingKind::kFault);
  EXPECT_EQ(kindOf(WithBadFrames(Answered({1}), {2})), FindingKind::kFault);
  EXPECT_EQ(kindOf(WithBadFrames(Answered({1}), {2, 3, 4})), FindingKind::kFault);
  // HasFault is true only when a fault finding is present, so a silent line alone does not fail a
  // script.
  EXPECT_FALSE(scan::HasFault(scan::PortFindings(Silent(), {}, 200)));
  EXPECT_TRUE(scan::HasFault(scan::PortFindings(Garbage(), {}, 200)));
}

// The sentence names where it happened and what to do; the evidence carries the same facts for
// a script.
TEST(PortFindingsTest, SentencesAndEvidenceNameTheAddressesAndTheTimeout) {
  // Addresses 1 and 2 answer and 7 sends a bad frame, so the evidence is addresses, bad_frames and
  // answering, with answering counting 7 too.
  const std::vector<Finding> bad = scan::PortFindings(WithBadFrames(Answered({1, 2}), {7}), {}, 200);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_THAT(bad[0].text, ::testing::HasSubstr("at address 7 "));
  ASSERT_EQ(bad[0].evidence.size(), 3u);
  EXPECT_EQ(bad[0].evidence[0].name, "addresses");
  EXPECT_EQ(std::get<std::vector<int>>(bad[0].evidence[0].value), std::vector<int>{7});
  EXPECT_EQ(std::get<long long>(bad[0].evidence[2].value), 3);  // 1, 2 and 7 answered

  // In each row the expected --timeout is the smallest multiple of 10 above both the latest late
  // answer and the timeout: 63 or 60 with 40 give 70, 20 with 40 gives 50, and 59995 gives 60000.
  struct Timeout {
    long long latestLateMs;
    int timeoutMs;
    long long covering;
  } timeouts[] = {{63, 40, 70}, {60, 40, 70}, {20, 40, 50}, {59995, 200, 60000}};
  for (const Timeout& t : timeouts) {
    LineEvidence evidence = Answered({5});
    evidence.latestLateMs = t.latestLateMs;
    // Address 5 is the late one, so the sentence names it and the suggested --timeout, and
    // evidence[1] carries the same number.
    const std::vector<Finding> late = scan::PortFindings(evidence, {5}, t.timeoutMs);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_THAT(late[0].text, ::testing::HasSubstr("at address 5 "));
    EXPECT_THAT(late[0].text, ::testing::HasSubstr("--timeout " + std::to_string(t.covering) + " "));
    EXPECT_EQ(std::get<long long>(late[0].evidence[1].value), t.covering);
  }
}

// Where the driver counts framing errors, another speed is named the likelier cause; the counts
// are evidence.
TEST(PortFindingsTest, CountedErrorsAreEvidence) {
  // No breaks were counted, so the verdict stays no-frames; the 12 framing errors change only the
  // sentence and add the last evidence field.
  const std::vector<Finding> speed = scan::PortFindings(WithCounters(Garbage(), 0, 12), {}, 200);
  ASSERT_EQ(Codes(speed), std::vector<std::string>{"no-frames"});
  EXPECT_THAT(speed[0].text, ::testing::HasSubstr("framing errors"));
  EXPECT_THAT(speed[0].text, ::testing::HasSubstr("most likely an instrument at another speed"));
  EXPECT_EQ(speed[0].evidence.back().name, "framing_errors");
  EXPECT_EQ(std::get<long long>(speed[0].evidence.back().value), 12);
  // Without counts from the driver, neither the sentence nor the evidence mentions framing errors.
  const std::vector<Finding> unknown = scan::PortFindings(Garbage(), {}, 200);
  EXPECT_THAT(unknown[0].text, ::testing::Not(::testing::HasSubstr("framing errors")));
  for (const scan::EvidenceField& field : unknown[0].evidence) EXPECT_NE(field.name, "framing_errors");
}

// Both identities, as the instruments' names are shown, for the user to tell them apart.
TEST(PortFindingsTest, TwoAtAnAddressNamesBothIdentities) {
  const std::vector<scan::FoundInstrument> found = {{.address = 2, .name = "ZRN\x31", .date = "", .maker = ""}};
  // "Прибор" in code page 1251.
  const LineEvidence evidence = WithOtherName(Answered({2}), 2, "\xCF\xF0\xE8\xE1\xEE\xF0");
  // The found list gives the first identity at address 2, and the evidence's other name gives the
  // second.
  const std::vector<Finding> findings = scan::PortFindings(evidence, {}, 200, found);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_THAT(findings[0].text, ::testing::HasSubstr("at address 2 \"ZRN1\" and \"Прибор\" answer"));
  // Two instruments at one address is a fault, unlike a late answer.
  EXPECT_EQ(findings[0].kind, FindingKind::kFault);
  EXPECT_EQ(std::get<std::vector<std::string>>(findings[0].evidence[1].value),
            (std::vector<std::string>{"ZRN1", "Прибор"}));
}

// Every format carries the findings: the table under the port's heading, JSON with the evidence
// as an object, CSV in the last column of every row of the port and a port row with the
// sentence.
TEST(PortFindingsTest, EveryFormatCarriesThemWithTheirEvidence) {
  // Address 2 answers and address 7 sends a bad frame, so the findings hold one bad-frames-at with
  // answering 2.
  scan::PortReport port;
  port.com = 1;
  port.device = "/dev/pts/3";
  port.addressesDone = 12;
  port.instruments.push_back({.address = 2, .name = "A", .date = "", .maker = ""});
  port.errors.push_back({.address = 7, .result = 257, .text = "E"});
  port.findings = scan::PortFindings(WithBadFrames(Answered({2}), {7}), {}, 200);
  const scan::ScanReport report{.ports = {port}, .elapsedMs = 1};
  const std::string sentence = port.findings.at(0).text;

  // The finding comes right under the port's heading, before the instrument rows, indented by four
  // spaces and prefixed with its code.
  EXPECT_THAT(scan::FormatTable(report),
              ::testing::StartsWith("COM1  /dev/pts/3  searched\n    bad-frames-at: " + sentence + "\n    2  A"));

  const nlohmann::json findings =
      nlohmann::json::parse(scan_test::KeptJson(scan::FormatJson(report)))["ports"][0]["findings"];
  // The evidence fields become keys of one JSON object, in place of the list of named fields.
  EXPECT_EQ(findings, nlohmann::json::parse(R"([{"code": "bad-frames-at", "text": ")" + sentence + R"(",
      "evidence": {"addresses": [7], "bad_frames": 1, "answering": 2}}])"));

  // The findings column follows usb_latency_timer_ms; the port row puts the sentence in its own
  // column and the code in the findings column, and the instrument row repeats that code.
  const std::string csv = scan::FormatCsv(report);
  EXPECT_THAT(csv, ::testing::HasSubstr("usb_latency_timer_ms,findings,"));
  EXPECT_THAT(csv, ::testing::HasSubstr("\nCOM1,/dev/pts/3,searched,,port,,,,,\"" + sentence +
                                        "\",,,,,,,,,bad-frames-at,,,,,,,,\n"));
  EXPECT_THAT(csv,
              ::testing::HasSubstr("\nCOM1,/dev/pts/3,searched,2,instrument,A,,,,,,,,,,,,,bad-frames-at,,,,,,,,\n"));
}

// An instrument with `answered` of `asked` --quality asks at `address`.
scan::FoundInstrument Measured(int address, int answered, int asked) {
  scan::FoundInstrument instrument{.address = address, .name = "A", .date = "", .maker = ""};
  // Silent asks are whatever was not answered, so asked always equals answered plus silent.
  instrument.quality = scan::LinkQuality{.asked = asked, .answered = answered, .silent = asked - answered};
  return instrument;
}

// --min-quality against the share answered, rounded down: at the threshold a link passes.
TEST(PortFindingsTest, PoorLinkIsAShareAnsweredBelowMinQuality) {
  struct QualityCase {
    const char* name;
    std::vector<scan::FoundInstrument> instruments;
    int minQuality;
    bool poor;
  };
  // The share is rounded down: 9 of 10 is 90%, which passes at 90 and fails at 91; 199 of 200
  // rounds down to 99%, so it fails at 100. A minimum of 0 passes even no answers, and an
  // unmeasured instrument is never poor.
  const QualityCase cases[] = {
      {"every ask answered", {Measured(5, 10, 10)}, 100, false},
      {"nine of ten at 90%", {Measured(5, 9, 10)}, 90, false},
      {"nine of ten at 91%", {Measured(5, 9, 10)}, 91, true},
      {"199 of 200 is 99% at 100%", {Measured(5, 199, 200)}, 100, true},
      {"none answered at 0%", {Measured(5, 0, 10)}, 0, false},
      {"not measured", {{.address = 5, .name = "A", .date = "", .maker = ""}}, 100, false},
      {"one of two below", {Measured(2, 10, 10), Measured(5, 9, 10)}, 100, true},
  };
  for (const QualityCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<scan::Finding> findings =
        scan::PortFindings(Answered({2, 5}), {}, 200, c.instruments, c.minQuality);
    EXPECT_EQ(Codes(findings), c.poor ? std::vector<std::string>{"poor-link"} : std::vector<std::string>{});
    EXPECT_EQ(scan::HasFault(findings), c.poor);
  }
}

TEST(PortFindingsTest, PoorLinkNamesEachAddressWithItsShare) {
  const std::vector<scan::Finding> findings = scan::PortFindings(
      Answered({2, 5, 7}), {}, 200, {Measured(2, 20, 20), Measured(5, 18, 20), Measured(7, 3, 20)}, 95);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].text,
            "below --min-quality 95%: address 5 answered 18 of 20 asks (90%), address 7 answered 3 of 20 asks (15%); "
            "check each such instrument's connection (its terminals, the cable's shield and ground) and, where several "
            "are poor, the line's termination and bias");
  ASSERT_EQ(findings[0].evidence.size(), 4u);
  EXPECT_EQ(findings[0].evidence[0].name, "addresses");
  EXPECT_EQ(std::get<std::vector<int>>(findings[0].evidence[0].value), (std::vector<int>{5, 7}));
  EXPECT_EQ(findings[0].evidence[1].name, "answered");
  EXPECT_EQ(std::get<std::vector<int>>(findings[0].evidence[1].value), (std::vector<int>{18, 3}));
  // A single asked count, since every measured instrument here was asked 20 times.
  EXPECT_EQ(std::get<long long>(findings[0].evidence[2].value), 20);  // asked
  EXPECT_EQ(std::get<long long>(findings[0].evidence[3].value), 95);  // min_quality
}

}  // namespace
