#include "scan/port_line.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "protocol/frame_rules.h"
#include "protocol/line_settings.h"
#include "scan/frame_direction.h"
#include "scan/frame_reader.h"

namespace scan {

namespace {

// A sound frame between this line's exchanges is a late answer of its own when a request for its
// address and param went out within the latest kLateWindowRequests requests or kLateWindow;
// any other is another master's.
constexpr std::size_t kLateWindowRequests = 8;
constexpr auto kLateWindow = std::chrono::seconds(1);

// One byte of 8N1 at 9600 baud: ten bits, about 1.04 ms; whole milliseconds below it.
constexpr auto kByteTime = std::chrono::milliseconds(1);

// The longest the line is waited on between two exchanges: for stray frames to end, or for a
// line to fall quiet after a bad frame. A line that never falls quiet (noise) costs no more.
constexpr auto kLongestSettling = std::chrono::seconds(2);

// A whole, sound frame addressed to another address than `address` (any address, for -1): an
// answer that came too late for its own read.
bool IsLateAnswer(const BYTE* frame, int count, int address) {
  return IsWellFormedFrame(frame, count) && FrameAddress(frame) != address;
}

}  // namespace

PortLine::PortLine(PortIo& io, const std::atomic<bool>& stop, EchoMode echo)
    : io_(io, evidence_),
      stop_(stop),
      echo_(echo == EchoMode::kOn    ? LineEcho::kEchoes
            : echo == EchoMode::kOff ? LineEcho::kPlain
                                     : LineEcho::kUnknown),
      request_{},
      reply_{} {}

void PortLine::BeginAddress(std::chrono::milliseconds firstByteWait) {
  firstByteWait_ = firstByteWait;
  neverQuiet_ = false;
  std::memset(request_, 0, sizeof request_);
  std::memset(reply_, 0, sizeof reply_);
  replyLength_ = 0;
}

int PortLine::ReadParameter(int address, int param) {
  if (Fault() != LineFault::kNone) return LINK_NO_REPLY;
  if (stop_.load() || Yielded()) {
    interrupted_ = true;
    return LINK_NO_REPLY;
  }
  if (!SendRequest(address, param)) return LINK_NO_REPLY;
  const bool firstReadOfAddress = !EchoKnown() && heldAddress_ != address;
  const bool beganWithRequest = ReceiveReply(address);
  if (interrupted_) return LINK_NO_REPLY;
  if (firstReadOfAddress) JudgeEcho(address, beganWithRequest);
  replyLength_ = DeclaredReplyLength(reply_);
  const int result = ValidateReplyFrame(reply_, address, param, 0);
  NoteReply(address, result);
  if (result == LINK_BAD_FRAME) SettleLine();
  return result;
}

std::vector<int> PortLine::TakeNewLateAnswers() { return std::exchange(newLateAnswers_, {}); }

bool PortLine::AwaitLateAnswers() {
  return TakeStrayInput(latestRequest_ + std::chrono::milliseconds(LINK_READ_TOTAL_MS));
}

void PortLine::EndEchoProbe(bool replyFollowedCopy) {
  if (EchoKnown()) return;
  if (replyFollowedCopy) {
    echo_ = LineEcho::kEchoes;
  } else {
    echo_ = heldAddress_ < 0 ? LineEcho::kPlain : LineEcho::kUndecided;
  }
}

// The reply then starts the buffer as it starts the window's freshly opened port.
bool PortLine::SendRequest(int address, int param) {
  if (!TakeStrayInput(std::chrono::steady_clock::now())) return false;
  if (Yielded()) {
    interrupted_ = true;
    return false;
  }
  requestLength_ = BuildRequestFrame(request_, address, CMD_READ_PARAM, param, 0, nullptr, 0);
  const IoResult sent = io_.Write(request_, static_cast<std::size_t>(requestLength_));
  latestRequest_ = std::chrono::steady_clock::now();
  requestTimes_[address] = latestRequest_;
  answeredParam_.erase(address);
  recentRequests_.push_back({address, param, latestRequest_});
  while (recentRequests_.size() > kLateWindowRequests && latestRequest_ - recentRequests_.front().at > kLateWindow) {
    recentRequests_.pop_front();
  }
  ++evidence_.requests;
  if (sent.fault.kind == LineFault::kNone) return true;
  SetFault("write", sent.fault);
  return false;
}

// Reads what came in since the last read, and what begins to come until `waitUntil`, frame
// after frame while whole frames come: a slow reply that began after its read ended is read to
// its end and kept as a late answer. Anything that is not a frame is read until its own gap and
// dropped; what still follows, once `waitUntil` has passed, is the next read's to judge. False
// after a fault or a stop.
bool PortLine::TakeStrayInput(std::chrono::steady_clock::time_point waitUntil) {
  const auto giveUp = std::chrono::steady_clock::now() + kLongestSettling;
  BYTE stray[LINK_BUFFER_SIZE];
  do {
    std::memset(stray, 0, sizeof stray);
    const auto now = std::chrono::steady_clock::now();
    const auto wait =
        std::max(std::chrono::ceil<std::chrono::milliseconds>(waitUntil - now), std::chrono::milliseconds(0));
    FrameReader reader(io_, stray, ReplyTiming(wait), stop_);
    const FrameEnd end = reader.Read();
    NoteEnd(end, reader.Fault());
    if (Fault() != LineFault::kNone || interrupted_) return false;
    if (end == FrameEnd::kComplete && IsLateAnswer(stray, reader.Count(), -1)) {
      NoteLateAnswer(stray, false);
      continue;
    }
    evidence_.junkBytes += reader.Count();
    if (end == FrameEnd::kSilent || std::chrono::steady_clock::now() >= waitUntil) return true;
  } while (std::chrono::steady_clock::now() < giveUp);
  return true;
}

// True when the read began with the request's copy (after any late answers), which is
// dropped unless the line is known to be plain.
bool PortLine::ReceiveReply(int address) {
  ClearReplyFrame(reply_);
  FrameReader reader(io_, reply_, ReplyTiming(firstByteWait_), stop_);
  bool beganWithRequest = false;
  for (;;) {
    const FrameEnd end = reader.Read();
    NoteEnd(end, reader.Fault());
    replyEnd_ = end;
    replyCount_ = reader.Count();
    replyTimes_.reset();
    if (replyCount_ > 0) {
      const auto since = [this](std::chrono::steady_clock::time_point at) {
        return std::chrono::duration_cast<std::chrono::microseconds>(at - latestRequest_);
      };
      replyTimes_ = ReplyTimes{since(reader.FirstByteAt()), since(reader.LatestByteAt())};
    }
    if (end != FrameEnd::kComplete) return beganWithRequest;
    if (!beganWithRequest && echo_ != LineEcho::kPlain && IsRequestCopy(reader.Count())) {
      beganWithRequest = true;
      ++evidence_.echoes;
      evidence_.echoBytes += requestLength_;
      for (int i = 0; i < requestLength_; ++i) {
        evidence_.zeroBytes -= request_[i] == 0x00 ? 1 : 0;
        evidence_.ffBytes -= request_[i] == 0xFF ? 1 : 0;
      }
      reader.DropEcho(requestLength_);
      continue;
    }
    if (!IsLateAnswer(reply_, reader.Count(), address)) return beganWithRequest;
    NoteLateAnswer(reply_, true);
    reader.DropFront(DeclaredReplyLength(reply_));
  }
}

bool PortLine::IsRequestCopy(int count) const {
  return count == requestLength_ && std::memcmp(reply_, request_, static_cast<std::size_t>(count)) == 0;
}

// The first read of the first address asked that begins with its request holds the judgement;
// the first read of the next address gives it.
void PortLine::JudgeEcho(int address, bool beganWithRequest) {
  if (!beganWithRequest) {
    echo_ = LineEcho::kPlain;
  } else if (heldAddress_ < 0) {
    heldAddress_ = address;
  } else {
    echo_ = LineEcho::kEchoes;
  }
}

// Discards what arrives until the line has been quiet for a silent address's first-byte
// wait, or for at most kLongestSettling however long that wait is and however noisy the line.
void PortLine::SettleLine() {
  const auto quiet = std::max(firstByteWait_, std::chrono::milliseconds(1));
  const auto giveUp = std::chrono::steady_clock::now() + kLongestSettling;
  BYTE discarded[LINK_READ_SIZE];
  std::chrono::milliseconds quietSoFar{0};
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
    const auto wait = std::min(quiet - quietSoFar, left);
    if (wait.count() <= 0) {
      neverQuiet_ = true;
      return;
    }
    if (stop_.load()) {
      interrupted_ = true;
      return;
    }
    const auto slice = std::min(wait, FrameReader::kStopCheck);
    const IoResult got = io_.ReadArrived(discarded, sizeof discarded, slice);
    evidence_.junkBytes += static_cast<long long>(got.count);
    if (got.fault.kind != LineFault::kNone) return SetFault("read", got.fault);
    quietSoFar = got.count == 0 ? quietSoFar + slice : std::chrono::milliseconds(0);
    if (quietSoFar >= quiet) return;
  }
}

// A read that ended on the line's failure or on the stop ends the exchange with it.
void PortLine::NoteEnd(FrameEnd end, const IoFault& fault) {
  if (end == FrameEnd::kHungUp || end == FrameEnd::kFailed) SetFault("read", fault);
  if (end == FrameEnd::kStopped) interrupted_ = true;
}

// How the asked address's read ended: nothing, a sound frame (an instrument or its error
// reply), a frame of a frame's length that failed, or bytes that formed no frame (a lone zero
// byte among them, which the window's rules take for no reply).
void PortLine::NoteReply(int address, int result) {
  const bool sound = result >= LINK_OK && result < LINK_NO_REPLY;
  if (replyCount_ == 0) {
    ++evidence_.silentReads;
  } else if (sound) {
    NoteSoundFrame(address);
    answeredParam_[address] = FrameParam(reply_);
  } else if (replyEnd_ == FrameEnd::kComplete) {
    ++evidence_.badFrames[address];
  } else {
    evidence_.junkBytes += replyCount_;
    evidence_.junkAddresses.insert(address);
  }
}

bool PortLine::Listen(std::chrono::milliseconds duration) {
  return TakeStrayInput(std::chrono::steady_clock::now() + duration);
}

bool PortLine::IsLateAnswerOfOurs(const BYTE* frame) const {
  return std::any_of(recentRequests_.begin(), recentRequests_.end(), [frame](const Asked& asked) {
    return asked.address == FrameAddress(frame) && asked.param == FrameParam(frame);
  });
}

// Another master's frame. The reply to an unpaired one (IsReplyTo) makes the pair one poll.
void PortLine::NoteForeignFrame(const BYTE* frame) {
  const HeardFrame heard = HeardAt(frame, std::chrono::steady_clock::now());
  ++evidence_.foreignFrames;
  if (lastForeign_ && !lastForeign_->paired && IsReplyTo(heard, lastForeign_->frame)) {
    lastForeign_->paired = true;
    return;
  }
  ++evidence_.polled[heard.address];
  lastForeign_ = Foreign{heard, false};
}

void PortLine::NoteSoundFrame(int address) {
  ++evidence_.frames;
  evidence_.answering.insert(address);
}

// A frame between exchanges, or in another address's read: another master's request
// (IsRequestShaped), a second instrument's reply to a request that had its sound reply already,
// a late answer of a recent request of ours, or, heard outside this line's own reads, another
// master's reply. A reply of an address never asked that comes into one of this line's reads is
// taken for a late answer, as a misaddressed instrument's reply may be. Once another master was
// heard, whose requests and replies look like ours (--force), every such frame is taken for its
// traffic. A late frame began at the latest as long before now as its bytes take on the line
// (kByteTime each), which bounds how late its instrument was.
void PortLine::NoteLateAnswer(const BYTE* frame, bool inOwnRead) {
  if (AnotherMaster() || (IsRequestShaped(frame) && !IsLateAnswerOfOurs(frame))) return NoteForeignFrame(frame);
  const int address = FrameAddress(frame);
  if (const auto answered = answeredParam_.find(address);
      answered != answeredParam_.end() && answered->second == FrameParam(frame)) {
    NoteSoundFrame(address);
    ++evidence_.secondFrames[address];
    return;
  }
  if (!inOwnRead && !IsLateAnswerOfOurs(frame)) return NoteForeignFrame(frame);
  NoteSoundFrame(address);
  if (const auto asked = requestTimes_.find(address); asked != requestTimes_.end()) {
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked->second - DeclaredReplyLength(frame) * kByteTime);
    evidence_.latestLateMs = std::max(evidence_.latestLateMs, static_cast<long long>(took.count()));
  }
  lateAnswers_.insert(address);
  if (std::find(newLateAnswers_.begin(), newLateAnswers_.end(), address) == newLateAnswers_.end()) {
    newLateAnswers_.push_back(address);
  }
}

void PortLine::SetFault(const char* call, const IoFault& fault) {
  fault_ = fault;
  faultCall_ = call;
}

}  // namespace scan
