/*
 * Tells requests from replies among heard frames. IsRequestShaped rebuilds the read request for a
 * frame's address, param and element and compares it byte for byte. HeardAt keeps those three
 * values with the time of hearing, and IsReplyTo pairs two frames with the same three values heard
 * within LINK_READ_TOTAL_MS.
 */
#include "scan/frame_direction.h"

#include <cstring>

#include "protocol/frame_rules.h"
#include "protocol/instrument_link.h"
#include "protocol/line_settings.h"

namespace scan {

bool IsRequestShaped(const BYTE* frame) {
  BYTE request[LINK_BUFFER_SIZE];
  const int length = BuildRequestFrame(request, FrameAddress(frame), CMD_READ_PARAM, FrameParam(frame),
                                       FrameElement(frame), nullptr, 0);
  // A frame declaring another length is never request-shaped, even when its first bytes match.
  return DeclaredReplyLength(frame) == length && std::memcmp(request, frame, static_cast<std::size_t>(length)) == 0;
}

HeardFrame HeardAt(const BYTE* frame, std::chrono::steady_clock::time_point at) {
  return {FrameAddress(frame), FrameParam(frame), FrameElement(frame), at};
}

bool ReplyMayStillCome(const HeardFrame& earlier, std::chrono::steady_clock::time_point now) {
  // The bound is inclusive: a frame exactly LINK_READ_TOTAL_MS later still counts.
  return now - earlier.at <= std::chrono::milliseconds(LINK_READ_TOTAL_MS);
}

bool IsReplyTo(const HeardFrame& later, const HeardFrame& earlier) {
  return later.address == earlier.address && later.param == earlier.param && later.element == earlier.element &&
         ReplyMayStillCome(earlier, later.at);
}

}  // namespace scan
