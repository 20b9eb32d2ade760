// One open port as the identification rules see it: a CParameterSource whose exchanges flush
// the input, send one request, read one reply frame and validate it, on buffers and settings
// of this port alone. A frame that another address sends into the read (a slow instrument
// answering after its own read had ended) is set aside as a late answer of that address and
// the read goes on for the address being asked. After a frame that fails validation the line
// is left to fall quiet before the next request, so the rest of a cut reply cannot pass for
// the next address's answer (the window's 300 ms between requests do this for it).
#pragma once

#include <atomic>
#include <chrono>
#include <set>
#include <string>

#include "platform/wintypes.h"
#include "protocol/identity_rules.h"
#include "protocol/instrument_link.h"

namespace scan {

// Why the port cannot be used any more.
enum class LineFault {
  kNone,
  kLost,    // the device vanished: hang-up, or EIO
  kFailed,  // the system refused a call for another reason
};

class PortLine final : public CParameterSource {
 public:
  // `fd` is an open, configured terminal; the line does not own it. A silent address's read
  // ends `readTotal` after it began. Once `stop` is set, no further request is sent.
  PortLine(int fd, std::chrono::milliseconds readTotal, const std::atomic<bool>& stop);

  // The window asks each address with a new link, whose buffers start zeroed: so does this.
  void BeginAddress();

  // One CMD_READ_PARAM exchange. After a fault or a stop nothing is sent and the result is
  // LINK_NO_REPLY; Fault() and Interrupted() tell those apart from a silent instrument.
  int ReadParameter(int address, int param) override;
  const BYTE* ReplyFrame() const override { return reply_; }
  int ReplyLength() const override { return replyLength_; }

  LineFault Fault() const { return fault_; }
  // The failed call and its errno, for the explanation of a fault.
  const std::string& FaultCall() const { return faultCall_; }
  int FaultError() const { return faultError_; }
  // A request was refused because the scan is stopping.
  bool Interrupted() const { return interrupted_; }
  // Addresses whose frames arrived during other addresses' reads.
  const std::set<int>& LateAnswers() const { return lateAnswers_; }

 private:
  bool SendRequest(int address, int param);
  void ReceiveReply(int address);
  void SettleLine();
  void SetFault(const char* call, int error);

  int fd_;
  std::chrono::milliseconds readTotal_;
  const std::atomic<bool>& stop_;
  BYTE request_[LINK_BUFFER_SIZE];
  BYTE reply_[LINK_BUFFER_SIZE];
  int replyLength_ = 0;
  LineFault fault_ = LineFault::kNone;
  std::string faultCall_;
  int faultError_ = 0;
  bool interrupted_ = false;
  std::set<int> lateAnswers_;
};

}  // namespace scan
