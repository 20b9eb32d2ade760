#include "protocol/frame_rules.h"

#include <cstring>

#include "protocol/instrument_link.h"

namespace {

BYTE LowByte(int value) { return static_cast<BYTE>(value & 0xFF); }

// Sum of frame bytes 0..count-1, modulo 256.
BYTE Checksum(const BYTE* frame, int count) {
  unsigned sum = 0;
  for (int i = 0; i < count; ++i) sum += frame[i];
  return static_cast<BYTE>(sum & 0xFF);
}

}  // namespace

int BuildRequestFrame(BYTE* frame, int address, int command, int param, int element, const BYTE* data, int dataCount) {
  const int length = dataCount + 4;  // command, param, element, data and checksum
  frame[0] = 0;
  frame[1] = LowByte(address);
  frame[2] = LowByte(length);  // length field, low byte first
  frame[3] = LowByte(length >> 8);
  frame[4] = LowByte(command);
  frame[5] = LowByte(param);
  frame[6] = LowByte(element);
  for (int i = 0; i < dataCount; ++i) frame[7 + i] = data[i];
  frame[7 + dataCount] = Checksum(frame, 7 + dataCount);
  return dataCount + 8;
}

void ClearReplyFrame(BYTE* frame) { std::memset(frame, 0, LINK_CLEARED_REPLY_BYTES); }

int DeclaredReplyLength(const BYTE* frame) { return frame[2] + 256 * frame[3] + 4; }

int ValidateReplyFrame(const BYTE* frame, int address, int param, int element) {
  const int length = DeclaredReplyLength(frame);
  if (length == 4) return LINK_NO_REPLY;
  // The length field comes from the line: a frame declared longer than the buffer is refused
  // here, before the checksum reads it, so neither the checksum nor the text rules of a reply
  // accepted here ever read past the buffer.
  if (length > LINK_BUFFER_SIZE) return LINK_BAD_FRAME;
  if (Checksum(frame, length - 1) != frame[length - 1]) return LINK_BAD_FRAME;
  if (frame[0] != 0) return LINK_BAD_FRAME;
  if (frame[1] != address) return LINK_BAD_FRAME;
  if (frame[5] != param) return LINK_BAD_FRAME;
  if (frame[6] != element) return LINK_BAD_FRAME;
  if (frame[4] == REPLY_ERROR) return frame[7];
  return LINK_OK;
}
