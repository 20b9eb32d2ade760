#include "scan/port_line.h"

#include <poll.h>
#include <termios.h>

#include <cerrno>
#include <cstring>

#include "platform/serial/timed_io.h"
#include "protocol/frame_rules.h"
#include "protocol/line_settings.h"
#include "scan/frame_reader.h"

namespace scan {

namespace {

// Whether the device has hung up, asked without waiting.
bool HasHungUp(int fd) {
  pollfd watched{fd, POLLOUT, 0};
  return ::poll(&watched, 1, 0) == 1 && (watched.revents & (POLLHUP | POLLERR)) != 0;
}

// A complete frame with a sound start byte and checksum, addressed to another address than
// `address`: an answer that came too late for its own read.
bool IsLateAnswer(const BYTE* frame, int count, int address) {
  constexpr int kShortestReply = 8;  // header, command, param, element, checksum
  const int length = DeclaredReplyLength(frame);
  if (length < kShortestReply || length > count || frame[1] == address) return false;
  const int verdict = ValidateReplyFrame(frame, frame[1], frame[5], frame[6]);
  return verdict != LINK_BAD_FRAME && verdict != LINK_NO_REPLY;
}

}  // namespace

PortLine::PortLine(int fd, std::chrono::milliseconds readTotal, const std::atomic<bool>& stop)
    : fd_(fd), readTotal_(readTotal), stop_(stop), request_{}, reply_{} {}

void PortLine::BeginAddress() {
  std::memset(request_, 0, sizeof request_);
  std::memset(reply_, 0, sizeof reply_);
  replyLength_ = 0;
}

int PortLine::ReadParameter(int address, int param) {
  if (fault_ != LineFault::kNone) return LINK_NO_REPLY;
  if (stop_.load()) {
    interrupted_ = true;
    return LINK_NO_REPLY;
  }
  if (!SendRequest(address, param)) return LINK_NO_REPLY;
  ReceiveReply(address);
  replyLength_ = DeclaredReplyLength(reply_);
  const int result = ValidateReplyFrame(reply_, address, param, 0);
  if (result == LINK_BAD_FRAME) SettleLine();
  return result;
}

// Input still queued (the tail of a cut reply, a late answer, noise) is thrown away first, so
// the reply starts the buffer as it starts the window's freshly opened port.
bool PortLine::SendRequest(int address, int param) {
  if (::tcflush(fd_, TCIFLUSH) != 0) {
    SetFault("tcflush", errno);
    return false;
  }
  const int length = BuildRequestFrame(request_, address, CMD_READ_PARAM, param, 0, nullptr, 0);
  COMMTIMEOUTS timeouts{};
  FillLinkTimeouts(timeouts);
  const std::size_t sent = serial::WriteWithTimeouts(fd_, request_, static_cast<std::size_t>(length), timeouts);
  if (sent == static_cast<std::size_t>(length)) return true;
  SetFault("write", HasHungUp(fd_) ? EIO : ETIMEDOUT);
  return false;
}

void PortLine::ReceiveReply(int address) {
  ClearReplyFrame(reply_);
  FrameReader reader(fd_, reply_, {readTotal_, std::chrono::milliseconds(LINK_READ_INTERVAL_MS)});
  for (;;) {
    const FrameEnd end = reader.Read();
    if (end == FrameEnd::kHungUp) SetFault("read", EIO);
    if (end == FrameEnd::kFailed) SetFault("read", reader.Error());
    if (end != FrameEnd::kComplete || !IsLateAnswer(reply_, reader.Count(), address)) return;
    lateAnswers_.insert(reply_[1]);
    reader.DropFront(DeclaredReplyLength(reply_));
  }
}

// Discards what arrives until the line has been quiet for a silent address's whole read, or
// for at most kLongestSettling on a line that never falls quiet (noise).
void PortLine::SettleLine() {
  constexpr auto kLongestSettling = std::chrono::seconds(2);
  const auto giveUp = std::chrono::steady_clock::now() + kLongestSettling;
  const COMMTIMEOUTS quiet{serial::MAXDWORD, serial::MAXDWORD, static_cast<DWORD>(readTotal_.count()), 0, 0};
  BYTE discarded[LINK_READ_SIZE];
  while (std::chrono::steady_clock::now() < giveUp) {
    const serial::ReadResult got = serial::ReadWithTimeouts(fd_, discarded, sizeof discarded, quiet);
    if (got.end == serial::ReadEnd::kHungUp) return SetFault("read", EIO);
    if (got.end == serial::ReadEnd::kFailed) return SetFault("read", got.error);
    if (got.count == 0) return;
  }
}

// EIO is what a terminal whose far side has gone answers; ENXIO and ENODEV what a removed
// USB adapter's node may answer.
void PortLine::SetFault(const char* call, int error) {
  const bool gone = error == EIO || error == ENXIO || error == ENODEV;
  fault_ = gone ? LineFault::kLost : LineFault::kFailed;
  faultCall_ = call;
  faultError_ = error;
}

}  // namespace scan
