// One open port as the identification rules see it: a CParameterSource whose exchanges send
// one request, read one reply frame and validate it, on buffers and settings of this port
// alone. A frame that another address sends into the read (a slow instrument answering after
// its own read had ended) is set aside as a late answer of that address and the read goes on
// for the address being asked. What arrived between two exchanges is read before the next
// request with a reply's rules instead of being flushed, so a reply still coming in is taken
// whole: its tail cannot start the next address's read, and a whole frame is a late answer.
// After a frame that fails validation the line is left to fall quiet before the next request,
// so the rest of a cut reply cannot pass for the next address's answer (the window's 300 ms
// between requests do this for it).
//
// On a line that echoes (a two-wire RS-485 adapter hears its own request), the copy of the
// request at the start of a read is dropped and the reply is then waited for as long again.
// A reply may equal its request (a request is a sound frame of its address), so one read that
// begins with its request does not tell: with EchoMode::kAuto the first address whose first
// read does is held and read as if the line echoed, and the next address's first read
// decides. A first read that does not begin with its request shows a plain line at once.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/wintypes.h"
#include "protocol/identity_rules.h"
#include "protocol/instrument_link.h"
#include "scan/counted_io.h"
#include "scan/echo_mode.h"
#include "scan/frame_direction.h"
#include "scan/frame_reader.h"
#include "scan/line_evidence.h"
#include "scan/port_io.h"

namespace scan {

class PortLine final : public CParameterSource {
 public:
  // `io` is an open port set to the link's line; the line does not own it. Once `stop` is
  // set, no further request is sent and every wait on the line ends within
  // FrameReader::kStopCheck; the exchange under way is then cut short (Interrupted).
  PortLine(PortIo& io, const std::atomic<bool>& stop, EchoMode echo = EchoMode::kOff);

  // The window asks each address with a new link, whose buffers start zeroed: so does this.
  // Each read of the address waits up to `firstByteWait` for a reply to begin; a reply that
  // has begun is read to its end whatever this wait is.
  void BeginAddress(std::chrono::milliseconds firstByteWait);

  // One CMD_READ_PARAM exchange. After a fault or a stop nothing is sent and the result is
  // LINK_NO_REPLY; Fault() and Interrupted() tell those apart from a silent instrument.
  int ReadParameter(int address, int param) override;
  const BYTE* ReplyFrame() const override { return reply_; }
  int ReplyLength() const override { return replyLength_; }

  // When the latest exchange's reply came, after its request was handed to the driver: its
  // first byte and its last. Nothing when no byte came.
  struct ReplyTimes {
    std::chrono::microseconds firstByte;
    std::chrono::microseconds lastByte;
  };
  std::optional<ReplyTimes> LatestReplyTimes() const { return replyTimes_; }

  LineFault Fault() const { return fault_.kind; }
  // The failed call ("read", "write") and the system's words for its error, for the
  // explanation of a fault.
  const std::string& FaultCall() const { return faultCall_; }
  const std::string& FaultReason() const { return fault_.reason; }
  // A request was refused, or an exchange cut short, because the scan is stopping.
  bool Interrupted() const { return interrupted_; }
  // After a bad frame of this address the line did not fall quiet within its longest wait:
  // data keeps coming that is no reply.
  bool NeverQuiet() const { return neverQuiet_; }
  // Addresses whose frames arrived outside their own reads, all of them...
  const std::set<int>& LateAnswers() const { return lateAnswers_; }
  // ...and those that came since the last call, in the order they came.
  std::vector<int> TakeNewLateAnswers();
  // After the last address: no next read will take what still comes, so the line is read
  // until LINK_READ_TOTAL_MS after the latest request, as long as the window's read would have
  // waited for its reply to begin; whole frames that come meanwhile are late answers. False
  // when a fault or a stop cut the wait short.
  bool AwaitLateAnswers();

  // Whether the line is known to echo, and known at all: with kOn and kOff from the start, with
  // kAuto once the first read of the second address asked has been made (or of the first, when
  // it did not begin with its request, or after EndEchoProbe).
  bool Echoes() const { return echo_ == LineEcho::kEchoes; }
  bool EchoKnown() const { return echo_ != LineEcho::kUnknown; }
  // The probe ended without telling: the held address, returned here, read back nothing but
  // its request, which an echoing line returns in front of a silent address and an instrument
  // on a plain line may send as its reply.
  std::optional<int> UndecidedAddress() const {
    return echo_ == LineEcho::kUndecided ? std::optional<int>(heldAddress_) : std::nullopt;
  }
  // The address whose reads are taken as an echoing line's while it is not known whether the
  // line echoes: its results hold only if it does. Asked again on a plain line, it answers
  // as the line is.
  bool Holds(int address) const { return echo_ == LineEcho::kUnknown && heldAddress_ == address; }
  // No second address will be asked: a line not known to echo is taken as echoing when a
  // reply followed the request's copy in the held address's reads; when none did, it stays
  // undecided (UndecidedAddress). A line that no read has probed yet is taken as plain.
  void EndEchoProbe(bool replyFollowedCopy);

  // Reads the line for `duration` before anything is sent: whatever is heard is evidence, and a
  // sound frame is another master's. False when a fault or a stop cut it short.
  bool Listen(std::chrono::milliseconds duration);
  // Another master was heard on the line (a sound frame that no recent request of this line
  // asked for: see IsLateAnswerOfOurs); unless `force` was given, nothing is sent from then on,
  // and every exchange ends as Interrupted does.
  bool AnotherMaster() const { return evidence_.foreignFrames > 0; }
  bool Yielded() const { return AnotherMaster() && !force_; }
  void Force(bool force) { force_ = force; }

  // What the line's reads saw so far.
  const LineEvidence& Evidence() const { return evidence_; }
  // What the line's error counters counted over the scan (LineEvidence::counters).
  void NoteCounters(const serial::LineCounters& counted) { evidence_.counters = counted; }
  // The name asked again at the end of the sweep came back as `name`, not the one found.
  void NoteOtherName(int address, std::string name) { evidence_.otherNames[address] = std::move(name); }

 private:
  enum class LineEcho { kUnknown, kEchoes, kPlain, kUndecided };

  bool SendRequest(int address, int param);
  bool TakeStrayInput(std::chrono::steady_clock::time_point waitUntil);
  bool ReceiveReply(int address);
  bool IsRequestCopy(int count) const;
  void JudgeEcho(int address, bool beganWithRequest);
  void SettleLine();
  void NoteEnd(FrameEnd end, const IoFault& fault);
  void NoteLateAnswer(const BYTE* frame, bool inOwnRead);
  bool IsLateAnswerOfOurs(const BYTE* frame) const;
  void NoteForeignFrame(const BYTE* frame);
  // A whole, sound frame of `address`: it answers.
  void NoteSoundFrame(int address);
  void NoteReply(int address, int result);
  void SetFault(const char* call, const IoFault& fault);

  LineEvidence evidence_;
  CountedIo io_;  // the caller's port, its bytes counted into evidence_
  const std::atomic<bool>& stop_;
  std::chrono::milliseconds firstByteWait_{0};
  std::chrono::steady_clock::time_point latestRequest_{};
  std::map<int, std::chrono::steady_clock::time_point> requestTimes_;  // each address's latest request
  std::map<int, int> answeredParam_;  // address -> the param of its latest request, once a sound reply came
  struct Asked {
    int address;
    int param;
    std::chrono::steady_clock::time_point at;
  };
  std::deque<Asked> recentRequests_;  // the latest kLateWindowRequests requests, and all of the latest kLateWindow
  struct Foreign {
    HeardFrame frame;
    bool paired;  // taken as a request whose reply followed
  };
  std::optional<Foreign> lastForeign_;
  bool force_ = false;
  LineEcho echo_;
  int heldAddress_ = -1;
  BYTE request_[LINK_BUFFER_SIZE];
  int requestLength_ = 0;
  BYTE reply_[LINK_BUFFER_SIZE];
  int replyLength_ = 0;
  FrameEnd replyEnd_ = FrameEnd::kSilent;  // how the latest reply's read ended
  int replyCount_ = 0;                     // and the bytes it kept
  std::optional<ReplyTimes> replyTimes_;   // and when they came
  IoFault fault_;
  std::string faultCall_;
  bool interrupted_ = false;
  bool neverQuiet_ = false;
  std::set<int> lateAnswers_;
  std::vector<int> newLateAnswers_;
};

}  // namespace scan
