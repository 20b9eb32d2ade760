#include "scan/address_sweep.h"

#include <algorithm>
#include <utility>

#include "platform/text/cstring.h"
#include "protocol/identity_rules.h"
#include "protocol/line_settings.h"
#include "protocol/result_text.h"
#include "scan/link_quality.h"

namespace scan {

namespace {

std::string TextOf(const CString& text) { return std::string(text.Bytes()); }

template <typename Entry>
void InsertInAddressOrder(std::vector<Entry>& entries, Entry entry) {
  const auto after = std::upper_bound(entries.begin(), entries.end(), entry.address,
                                      [](int address, const Entry& e) { return address < e.address; });
  entries.insert(after, std::move(entry));
}

// Addresses in a row whose reads brought only data that is no frame, on a line that did not
// fall quiet after it: a line that carries something else all the time. Sparse noise, a bad
// checksum now and then, and silence in between do not make such a run.
class NoiseRun {
 public:
  void Add(int address, bool onlyNoise) {
    if (!onlyNoise) return addresses_.clear();
    addresses_.push_back(address);
  }
  bool Reached() const { return static_cast<int>(addresses_.size()) >= kNoiseLimit; }
  const std::vector<int>& Addresses() const { return addresses_; }

 private:
  std::vector<int> addresses_;
};

}  // namespace

AddressSweep::AddressSweep(PortReport& report, PortLine& line, const ScanOptions& options, ScanControl& control)
    : report_(report), line_(line), options_(options), control_(control) {}

SweepEnd AddressSweep::Run() {
  SweepEnd end;
  if (options_.listenMs > 0 && (!line_.Listen(std::chrono::milliseconds(options_.listenMs)) || line_.Yielded())) {
    return end;
  }
  // A reply still on its way after the last address is a late answer like any other, or a
  // second instrument's reply to the last name asked again.
  const bool swept =
      AskEveryAddress(end) && AskNamesAgain() && line_.AwaitLateAnswers() && AskLateAgain(line_.TakeNewLateAnswers());
  // The held address's reads were made as if the line echoed: anything but silence followed the copy.
  line_.EndEchoProbe(held_ && held_->identity.result != LINK_NO_REPLY);
  if (!CutShort()) SettleHeld();
  report_.lateAnswers.assign(line_.LateAnswers().begin(), line_.LateAnswers().end());
  if (swept && !CutShort() && options_.quality > 0) MeasureQuality(end);
  return end;
}

// True when every address was asked to its end; false after a stop, a fault of the line or a
// noisy line, which `end` then tells.
bool AddressSweep::AskEveryAddress(SweepEnd& end) {
  const std::chrono::milliseconds wait(options_.timeoutMs);
  NoiseRun noise;
  for (int address : options_.addresses) {
    if (control_.stop.load()) return false;
    const Identity identity = Ask(address, wait);
    if (CutShort()) return false;
    Settle(address, identity);
    asked_.insert(address);
    ++report_.addressesDone;
    ++control_.addressesDone;
    control_.gathered.Show(report_);
    std::vector<int> late = line_.TakeNewLateAnswers();
    noise.Add(address, identity.result == LINK_BAD_FRAME && late.empty() && line_.NeverQuiet());
    if (noise.Reached()) {
      end.noisy = true;
      end.noiseAddresses = noise.Addresses();
      DropResults(end.noiseAddresses);  // what the noise made of them is no instrument's
      return false;
    }
    if (!AskLateAgain(std::move(late))) return false;
  }
  return true;
}

// An address the line holds keeps its result back until the line has shown whether it echoes.
void AddressSweep::Settle(int address, const Identity& identity) {
  if (line_.Holds(address)) {
    held_ = HeldResult{address, identity};
    return;
  }
  Record(address, identity);
  if (line_.EchoKnown()) SettleHeld();
}

// On an echoing line the held address's reads were right; on a plain one its first frame was
// its reply and not an echo, so it is asked again as the line is. On a line that could not be
// told they stand too: asked again, the request's own bytes would pass for an instrument.
void AddressSweep::SettleHeld() {
  if (!held_) return;
  const HeldResult held = *std::exchange(held_, std::nullopt);
  if (line_.Echoes() || line_.UndecidedAddress()) return Record(held.address, held.identity);
  const Identity identity = Ask(held.address, std::chrono::milliseconds(options_.timeoutMs));
  if (!CutShort()) Record(held.address, identity);
}

// An address that was asked, answered late and has no result yet is asked again with a read
// of at least the window's whole read; late answers that come meanwhile join the queue. Each
// address is asked again once. False when a fault or a stop cut it short.
bool AddressSweep::AskLateAgain(std::vector<int> late) {
  const auto wait =
      std::max(std::chrono::milliseconds(options_.timeoutMs), std::chrono::milliseconds(LINK_READ_TOTAL_MS));
  for (std::size_t i = 0; i < late.size(); ++i) {
    const int address = late[i];
    if (!asked_.contains(address) || askedAgain_.contains(address) || HasResult(address)) continue;
    askedAgain_.insert(address);
    const Identity identity = Ask(address, wait);
    if (CutShort()) return false;
    Settle(address, identity);
    const std::vector<int> more = line_.TakeNewLateAnswers();
    late.insert(late.end(), more.begin(), more.end());
  }
  return true;
}

// Each instrument found is asked for its name once more: another name, or a second reply to
// one request (PortLine notes those), is a second instrument at its address. Two identical
// instruments answering at once can give one clean frame and cannot be told from one. False
// when a fault or a stop cut it short.
bool AddressSweep::AskNamesAgain() {
  const std::vector<FoundInstrument> found = report_.instruments;
  for (const FoundInstrument& instrument : found) {
    if (control_.stop.load()) return false;
    AskName(instrument, std::chrono::milliseconds(options_.timeoutMs));
    if (CutShort()) return false;
  }
  return true;
}

// One ask for the name of an instrument found; a sound reply with another name is noted.
int AddressSweep::AskName(const FoundInstrument& instrument, std::chrono::milliseconds firstByteWait) {
  line_.BeginAddress(firstByteWait);
  const int result = line_.ReadParameter(instrument.address, PARAM_NAME);
  if (result != LINK_OK || CutShort()) return result;
  CString name;
  NameFromReply(line_.ReplyFrame(), line_.ReplyLength(), name);
  if (TextOf(name) != instrument.name) line_.NoteOtherName(instrument.address, TextOf(name));
  return result;
}

// Each instrument found is asked for its name options_.quality times more, each ask with at
// least the window's whole read, so a slow instrument counts as answered and its times show
// it; another name in a sound reply is noted as AskNamesAgain notes it. A reply to one of them
// that comes too late for its read is no late answer of the sweep's. An instrument whose asks
// a fault or a stop cut short gets no quality.
void AddressSweep::MeasureQuality(SweepEnd& end) {
  end.beforeQuality = line_.Evidence();
  const auto wait =
      std::max(std::chrono::milliseconds(options_.timeoutMs), std::chrono::milliseconds(LINK_READ_TOTAL_MS));
  for (FoundInstrument& instrument : report_.instruments) {
    QualityTally tally;
    for (int ask = 0; ask < options_.quality; ++ask) {
      if (control_.stop.load()) return;
      const int result = AskName(instrument, wait);
      if (CutShort()) return;
      const std::optional<PortLine::ReplyTimes> times = line_.LatestReplyTimes();
      tally.Add(result, times.has_value(), times ? times->firstByte : std::chrono::microseconds(0),
                times ? times->lastByte : std::chrono::microseconds(0));
    }
    instrument.quality = tally.Result();
    control_.gathered.Show(report_);
  }
}

// The window's identification, asked again while the address stays silent.
AddressSweep::Identity AddressSweep::Ask(int address, std::chrono::milliseconds firstByteWait) {
  Identity identity;
  for (int attempt = 0; attempt <= options_.retries && identity.result == LINK_NO_REPLY; ++attempt) {
    line_.BeginAddress(firstByteWait);
    identity.result = IdentifyInstrument(line_, address, identity.name, identity.date, identity.maker);
    if (CutShort()) break;
  }
  return identity;
}

// A fault or a stop during an address's exchange: what it read is not the instrument's answer.
bool AddressSweep::CutShort() const {
  return line_.Fault() != LineFault::kNone || line_.Interrupted() || line_.Yielded();
}

// An instrument, or the window's text for the result code of anything else that came back.
// Silence leaves no entry.
void AddressSweep::Record(int address, const Identity& identity) {
  if (identity.result == LINK_OK) {
    InsertInAddressOrder(report_.instruments, FoundInstrument{address, TextOf(identity.name), TextOf(identity.date),
                                                              TextOf(identity.maker)});
    ++control_.instrumentsFound;
  } else if (identity.result != LINK_NO_REPLY) {
    CString text;
    text.LoadString(LinkResultTextId(identity.result));
    InsertInAddressOrder(report_.errors, AddressError{address, identity.result, TextOf(text)});
  }
}

bool AddressSweep::HasResult(int address) const {
  const auto same = [address](const auto& entry) { return entry.address == address; };
  return (held_ && held_->address == address) ||
         std::any_of(report_.instruments.begin(), report_.instruments.end(), same) ||
         std::any_of(report_.errors.begin(), report_.errors.end(), same);
}

void AddressSweep::DropResults(const std::vector<int>& addresses) {
  std::erase_if(report_.errors, [&addresses](const AddressError& error) {
    return std::find(addresses.begin(), addresses.end(), error.address) != addresses.end();
  });
}

}  // namespace scan
