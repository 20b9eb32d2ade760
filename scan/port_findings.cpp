/*
 * Turns a port's LineEvidence, its late answers and its instruments into findings. PortFindings
 * reports another master first and stops there when no request went out. It then adds
 * two-at-address and picks at most one of silent-line, echo-only, held-low, no-frames or a
 * bad-frames finding, by how many bytes and frames came back, then adds poor-link and late. Each
 * helper builds one Finding with its code, kind, text and evidence fields. FailedAddresses is
 * shared by no-frames and the bad-frames pair and leaves out the addresses that two-at-address
 * explains.
 */
#include "scan/port_findings.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "scan/shown_text.h"

namespace scan {

namespace {

// The longest --timeout the command line takes.
constexpr long long kLongestTimeoutMs = 60000;

// Joins with ", ": {3, 7, 12} gives "3, 7, 12"; an empty list gives an empty string.
std::string AddressList(const std::vector<int>& addresses) {
  std::string list;
  for (std::size_t i = 0; i < addresses.size(); ++i) list += (i ? ", " : "") + std::to_string(addresses[i]);
  return list;
}

// Singular only for exactly one address: {5} gives "address 5", {5, 6} gives "addresses 5, 6".
std::string AtAddresses(const std::vector<int>& addresses) {
  return (addresses.size() == 1 ? "address " : "addresses ") + AddressList(addresses);
}

Finding SilentLine(const LineEvidence& evidence) {
  return {.code = "silent-line",
          .kind = FindingKind::kNote,
          .text =
              "requests went out and not one byte came back: no instrument is powered and connected, or the "
              "cable does not reach it; check the wiring (RS-232: 2-3, 3-2, 5-5, as the About box shows; "
              "RS-485: A to A, B to B) and the adapter's RS-232/RS-485 mode",
          .evidence = {{"requests", evidence.requests}, {"bytes_sent", evidence.bytesSent}}};
}

Finding EchoOnly(const LineEvidence& evidence) {
  return {.code = "echo-only",
          .kind = FindingKind::kNote,
          .text =
              "the line returned each request and nothing else: no instrument answered behind the echoing "
              "adapter; check that the instruments are powered and connected, the wiring (RS-485: A to A, B to "
              "B) and the adapter's mode",
          .evidence = {{"requests", evidence.requests}, {"echoes", evidence.echoes}}};
}

// The line's error counters that its driver keeps, as evidence.
void AddCounters(std::vector<EvidenceField>& facts, const serial::LineCounters& counters) {
  // Each counter is added only when the driver gives it, so a missing counter leaves no field
  // rather than a zero.
  if (counters.breaks) facts.push_back({"breaks", static_cast<long long>(*counters.breaks)});
  if (counters.framing) facts.push_back({"framing_errors", static_cast<long long>(*counters.framing)});
}

Finding HeldLow(const LineEvidence& evidence, long long received) {
  std::vector<EvidenceField> facts = {{"bytes_received", received}, {"zero_bytes", evidence.zeroBytes}};
  AddCounters(facts, evidence.counters);
  return {.code = "held-low",
          .kind = FindingKind::kFault,
          .text =
              "the line brought breaks and lone zero bytes, as a receiver reads a line held at the space level: "
              "RS-485 A and B swapped, a line without bias, or a broken cable; check A and B first",
          .evidence = std::move(facts)};
}

// A line held at space: breaks where the driver counts them, else nothing but lone zero bytes.
bool IsHeldLow(const LineEvidence& evidence, long long received) {
  // A known break count decides alone, even when zero bytes came. Without it the line counts as
  // held low only when every byte received, echoes excepted, was a zero byte. Here `received` is
  // not zero, since PortFindings reaches this only after the silent and echo-only cases.
  if (evidence.counters.breaks) return *evidence.counters.breaks > 0;
  return evidence.zeroBytes == received;
}

// Addresses whose own reads failed: a frame's length that failed, or bytes that formed none.
std::vector<int> FailedAddresses(const LineEvidence& evidence) {
  // The set sorts and removes duplicates. Addresses with a second frame or another name are then
  // dropped, as two-at-address covers them. Example: junk at 4, bad frames at 4 and 9, and a
  // second frame at 9 give {4}.
  std::set<int> failed(evidence.junkAddresses.begin(), evidence.junkAddresses.end());
  for (const auto& [address, count] : evidence.badFrames) failed.insert(address);
  for (const auto& [address, count] : evidence.secondFrames) failed.erase(address);
  for (const auto& [address, name] : evidence.otherNames) failed.erase(address);
  return {failed.begin(), failed.end()};
}

// "ВАРНИСТ ЗРН-101" (quoted, UTF-8) for the instrument found at `address`, when it is one.
std::optional<std::string> FoundName(const std::vector<FoundInstrument>& instruments, int address) {
  // The first instrument at the address gives the name; none there gives nullopt.
  for (const FoundInstrument& instrument : instruments) {
    if (instrument.address == address) return ShownText(instrument.name);
  }
  return std::nullopt;
}

// A name asked again that came back another, else a request answered twice; one finding for
// every such address.
std::optional<Finding> TwoAtAddress(const LineEvidence& evidence, const std::vector<FoundInstrument>& instruments) {
  std::set<int> addresses;
  for (const auto& [address, count] : evidence.secondFrames) addresses.insert(address);
  for (const auto& [address, name] : evidence.otherNames) addresses.insert(address);
  if (addresses.empty()) return std::nullopt;
  std::vector<std::string> names;
  std::string said;
  // Addresses come in ascending order from the set. A pair of names is given only when the address
  // came back with another name and also has a found instrument; otherwise the address is said to
  // have had two replies.
  for (int address : addresses) {
    said += said.empty() ? "" : "; ";
    const auto other = evidence.otherNames.find(address);
    const std::optional<std::string> first = FoundName(instruments, address);
    if (other != evidence.otherNames.end() && first) {
      names.push_back(*first);
      names.push_back(ShownText(other->second));
      // names[size - 2] is the found name, pushed just before the other one.
      said += "at address " + std::to_string(address) + " \"" + names[names.size() - 2] + "\" and \"" + names.back() +
              "\" answer";
    } else {
      said += "at address " + std::to_string(address) + " one request got two replies";
    }
  }
  std::vector<EvidenceField> facts = {{"addresses", std::vector<int>(addresses.begin(), addresses.end())}};
  if (!names.empty()) facts.push_back({"names", names});
  int second = 0;
  // second_replies adds up the second-frame counts of all addresses.
  for (const auto& [address, count] : evidence.secondFrames) second += count;
  facts.push_back({"second_replies", second});
  return Finding{.code = "two-at-address",
                 .kind = FindingKind::kFault,
                 .text = "two instruments share an address: " + said +
                         "; give one of them another address (two identical instruments answering at once may "
                         "look like one)",
                 .evidence = std::move(facts)};
}

int FailedFrames(const LineEvidence& evidence) {
  // Each junk address counts as one failed frame, and each bad-frame count adds its own number.
  // Example: junk at two addresses and bad frames {3: 2, 8: 1} give 5.
  int frames = static_cast<int>(evidence.junkAddresses.size());
  for (const auto& [address, count] : evidence.badFrames) frames += count;
  return frames;
}

// With framing errors counted, another speed is the likelier cause.
Finding NoFrames(const LineEvidence& evidence, long long received) {
  std::vector<EvidenceField> facts = {{"bytes_received", received},
                                      {"junk_bytes", evidence.junkBytes},
                                      {"bad_frames", FailedFrames(evidence)},
                                      {"all_ff", received > 0 && evidence.ffBytes == received},
                                      {"addresses", FailedAddresses(evidence)}};
  AddCounters(facts, evidence.counters);
  // A missing framing counter counts as zero, so without the driver's counts the text that does
  // not lead with another speed is given.
  const bool framing = evidence.counters.framing.value_or(0) > 0;
  return {.code = "no-frames",
          .kind = FindingKind::kFault,
          .text = framing ? "bytes came back with framing errors and not one formed a sound frame of this protocol: "
                            "most likely an instrument at another speed (this scan talks 9600 baud 8N1), else another "
                            "protocol on the line or swapped wires"
                          : "bytes came back but not one formed a sound frame of this protocol: an instrument at "
                            "another speed (this scan talks 9600 baud 8N1) or another protocol on the line, or "
                            "swapped wires",
          .evidence = std::move(facts)};
}

// Failed frames against the addresses that answered at all, soundly or not.
std::optional<Finding> BadFrames(const LineEvidence& evidence) {
  const std::vector<int> failed = FailedAddresses(evidence);
  if (failed.empty()) return std::nullopt;
  // The failed addresses are added to `answering`, so an address that sent only failed frames
  // still counts among those that answered.
  std::set<int> answering(evidence.answering.begin(), evidence.answering.end());
  answering.insert(failed.begin(), failed.end());
  const int failedCount = static_cast<int>(failed.size());
  const int answeringCount = static_cast<int>(answering.size());
  // Worked: 3 failed addresses are spread however many answered; 2 failed of 10 answering give 2 *
  // 5 >= 10, so spread; 2 failed of 9 answering stay bad-frames-at, since the share rule needs 10
  // answering.
  const bool spread = failedCount >= kSpreadAddresses ||
                      (answeringCount >= kSpreadShareFrom && failedCount * kSpreadShareDivisor >= answeringCount);
  const std::vector<EvidenceField> facts = {
      {"addresses", failed}, {"bad_frames", FailedFrames(evidence)}, {"answering", answeringCount}};
  if (spread) {
    return Finding{.code = "bad-frames-spread",
                   .kind = FindingKind::kFault,
                   .text = "frames failed at " + AtAddresses(failed) + " of " + std::to_string(answeringCount) +
                           " that answered: the line itself is marginal; check its termination (120 ohms at both "
                           "ends of an RS-485 line), bias, the cable's length and ground, and noise from power wiring",
                   .evidence = facts};
  }
  return Finding{.code = "bad-frames-at",
                 .kind = FindingKind::kFault,
                 .text = "frames failed at " + AtAddresses(failed) +
                         " while every other address answered cleanly: two instruments set to one address answering "
                         "at once, or that instrument's connection; give one of them another address, or check its "
                         "wiring",
                 .evidence = facts};
}

// The --timeout that covers the latest late answer: at least the scan's own and 10 ms more, in
// tens of milliseconds.
Finding Late(const LineEvidence& evidence, const std::vector<int>& lateAnswers, int timeoutMs) {
  const long long covering =
      std::min(kLongestTimeoutMs, std::max<long long>(timeoutMs, evidence.latestLateMs) / 10 * 10 + 10);
  const bool one = lateAnswers.size() == 1;
  return {.code = "late",
          .kind = FindingKind::kNote,
          .text = std::string(one ? "the instrument at " : "the instruments at ") + AtAddresses(lateAnswers) +
                  (one ? " answered after its read had ended and was asked again; --timeout "
                       : " answered after their reads had ended and were asked again; --timeout ") +
                  std::to_string(covering) + (one ? " would cover it" : " would cover them"),
          .evidence = {{"addresses", lateAnswers}, {"timeout_ms", covering}}};
}

// The addresses another master polled, and how often in all.
Finding AnotherMaster(const LineEvidence& evidence) {
  std::vector<int> addresses;
  long long polls = 0;
  // Addresses come in the order of `polled`, and their counts add up to the polls heard.
  for (const auto& [address, count] : evidence.polled) {
    addresses.push_back(address);
    polls += count;
  }
  return {.code = "another-master",
          .kind = FindingKind::kFault,
          .text = "another master polls this line (" + AtAddresses(addresses) + ", " + std::to_string(polls) +
                  (polls == 1 ? " poll" : " polls") +
                  " heard): two masters collide, and the other may be a production system; stop it first (--force "
                  "searches anyway, colliding with it)",
          .evidence = {{"addresses", addresses}, {"polls", polls}, {"frames", evidence.foreignFrames}}};
}

// "address 5 answered 9 of 10 asks (90%)" for each instrument whose link answered less than
// `minQuality` percent of its --quality asks.
std::optional<Finding> PoorLinks(const std::vector<FoundInstrument>& instruments, int minQuality) {
  std::vector<int> addresses;
  std::vector<int> answered;
  int asked = 0;
  std::string said;
  for (const FoundInstrument& instrument : instruments) {
    // Instruments without a quality record are skipped, as are those at or above minQuality
    // percent.
    if (!instrument.quality || instrument.quality->Percent() >= minQuality) continue;
    const LinkQuality& quality = *instrument.quality;
    addresses.push_back(instrument.address);
    answered.push_back(quality.answered);
    // `asked` takes the count of the latest poor instrument in the list.
    asked = quality.asked;
    said += (said.empty() ? "" : ", ") + std::string("address ") + std::to_string(instrument.address) + " answered " +
            std::to_string(quality.answered) + " of " + std::to_string(quality.asked) + " asks (" +
            std::to_string(quality.Percent()) + "%)";
  }
  if (addresses.empty()) return std::nullopt;
  return Finding{
      .code = "poor-link",
      .kind = FindingKind::kFault,
      .text = "below --min-quality " + std::to_string(minQuality) + "%: " + said +
              "; check each such instrument's connection (its terminals, the cable's shield and ground) "
              "and, where several are poor, the line's termination and bias",
      .evidence = {{"addresses", addresses}, {"answered", answered}, {"asked", asked}, {"min_quality", minQuality}}};
}

}  // namespace

std::vector<Finding> PortFindings(const LineEvidence& evidence, const std::vector<int>& lateAnswers, int timeoutMs,
                                  const std::vector<FoundInstrument>& instruments, int minQuality) {
  std::vector<Finding> findings;
  // Another master is reported even when no request went out, and ahead of every other finding.
  if (evidence.foreignFrames > 0) findings.push_back(AnotherMaster(evidence));
  // With no request sent there is nothing else to judge, so another-master is the only finding
  // such a line can get.
  if (evidence.requests == 0) return findings;
  if (std::optional<Finding> two = TwoAtAddress(evidence, instruments)) findings.push_back(std::move(*two));
  // `received` leaves out the echoed copies of the requests.
  const long long received = evidence.bytesReceived - evidence.echoBytes;
  // These cases exclude each other: nothing at all, only echoes, bytes without a sound frame, or
  // sound frames with some that failed.
  if (evidence.bytesReceived == 0) {
    findings.push_back(SilentLine(evidence));
  } else if (received == 0 && evidence.frames == 0) {
    findings.push_back(EchoOnly(evidence));
  } else if (evidence.frames == 0) {
    findings.push_back(IsHeldLow(evidence, received) ? HeldLow(evidence, received) : NoFrames(evidence, received));
  } else if (std::optional<Finding> bad = BadFrames(evidence)) {
    findings.push_back(std::move(*bad));
  }
  // poor-link and late are added whatever case came before.
  if (std::optional<Finding> poor = PoorLinks(instruments, minQuality)) findings.push_back(std::move(*poor));
  if (!lateAnswers.empty()) findings.push_back(Late(evidence, lateAnswers, timeoutMs));
  return findings;
}

bool HasFault(const std::vector<Finding>& findings) {
  // An empty list has no fault.
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& finding) { return finding.kind == FindingKind::kFault; });
}

}  // namespace scan
