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
#pragma once

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "platform/wintypes.h"
#include "protocol/identity_rules.h"
#include "protocol/instrument_link.h"
#include "scan/frame_reader.h"
#include "scan/port_io.h"

namespace scan {

class PortLine final : public CParameterSource {
 public:
  // `io` is an open port set to the link's line; the line does not own it. Once `stop` is
  // set, no further request is sent and every wait on the line ends within
  // FrameReader::kStopCheck; the exchange under way is then cut short (Interrupted).
  PortLine(PortIo& io, const std::atomic<bool>& stop);

  // The window asks each address with a new link, whose buffers start zeroed: so does this.
  // Each read of the address waits up to `firstByteWait` for a reply to begin; a reply that
  // has begun is read to its end whatever this wait is.
  void BeginAddress(std::chrono::milliseconds firstByteWait);

  // One CMD_READ_PARAM exchange. After a fault or a stop nothing is sent and the result is
  // LINK_NO_REPLY; Fault() and Interrupted() tell those apart from a silent instrument.
  int ReadParameter(int address, int param) override;
  const BYTE* ReplyFrame() const override { return reply_; }
  int ReplyLength() const override { return replyLength_; }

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

 private:
  bool SendRequest(int address, int param);
  bool TakeStrayInput();
  void ReceiveReply(int address);
  void SettleLine();
  void NoteEnd(FrameEnd end, const IoFault& fault);
  void NoteLateAnswer(int address);
  void SetFault(const char* call, const IoFault& fault);

  PortIo& io_;
  const std::atomic<bool>& stop_;
  std::chrono::milliseconds firstByteWait_{0};
  BYTE request_[LINK_BUFFER_SIZE];
  BYTE reply_[LINK_BUFFER_SIZE];
  int replyLength_ = 0;
  IoFault fault_;
  std::string faultCall_;
  bool interrupted_ = false;
  bool neverQuiet_ = false;
  std::set<int> lateAnswers_;
  std::vector<int> newLateAnswers_;
};

}  // namespace scan
