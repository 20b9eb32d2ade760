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
  const int length = dataCount + FRAME_OVERHEAD - FRAME_HEADER_BYTES;  // what follows the length field
  frame[FRAME_START] = 0;
  frame[FRAME_ADDRESS] = LowByte(address);
  frame[FRAME_LENGTH] = LowByte(length);
  frame[FRAME_LENGTH + 1] = LowByte(length >> 8);
  frame[FRAME_COMMAND] = LowByte(command);
  frame[FRAME_PARAM] = LowByte(param);
  frame[FRAME_ELEMENT] = LowByte(element);
  for (int i = 0; i < dataCount; ++i) frame[FRAME_DATA + i] = data[i];
  frame[FRAME_DATA + dataCount] = Checksum(frame, FRAME_DATA + dataCount);
  return dataCount + FRAME_OVERHEAD;
}

void ClearReplyFrame(BYTE* frame) { std::memset(frame, 0, LINK_CLEARED_REPLY_BYTES); }

int DeclaredReplyLength(const BYTE* frame) {
  return frame[FRAME_LENGTH] + 256 * frame[FRAME_LENGTH + 1] + FRAME_HEADER_BYTES;
}

int FrameAddress(const BYTE* frame) { return frame[FRAME_ADDRESS]; }
int FrameParam(const BYTE* frame) { return frame[FRAME_PARAM]; }
int FrameElement(const BYTE* frame) { return frame[FRAME_ELEMENT]; }

bool IsWellFormedFrame(const BYTE* frame, int count) {
  const int length = DeclaredReplyLength(frame);
  if (length < FRAME_OVERHEAD || length > count) return false;
  const int verdict = ValidateReplyFrame(frame, FrameAddress(frame), FrameParam(frame), FrameElement(frame));
  return verdict != LINK_BAD_FRAME && verdict != LINK_NO_REPLY;
}

int ValidateReplyFrame(const BYTE* frame, int address, int param, int element) {
  const int length = DeclaredReplyLength(frame);
  if (length == FRAME_HEADER_BYTES) return LINK_NO_REPLY;
  // The length field comes from the line: a frame declared longer than the buffer is refused
  // here, before the checksum reads it, so neither the checksum nor the text rules of a reply
  // accepted here ever read past the buffer.
  if (length > LINK_BUFFER_SIZE) return LINK_BAD_FRAME;
  if (Checksum(frame, length - 1) != frame[length - 1]) return LINK_BAD_FRAME;
  if (frame[FRAME_START] != 0) return LINK_BAD_FRAME;
  if (frame[FRAME_ADDRESS] != address) return LINK_BAD_FRAME;
  if (frame[FRAME_PARAM] != param) return LINK_BAD_FRAME;
  if (frame[FRAME_ELEMENT] != element) return LINK_BAD_FRAME;
  if (frame[FRAME_COMMAND] == REPLY_ERROR) return frame[FRAME_DATA];
  return LINK_OK;
}
