// The frame rules of the ВАРНИСТ protocol as plain functions on a caller's buffers: building a
// request, preparing the reply buffer for a read, validating a reply against its request.
// CInstrumentLink applies them to its own buffers; any other caller (one per port, on as many
// threads as it likes) applies them to buffers of its own. They keep no state.
//
// Buffers are LINK_BUFFER_SIZE bytes. The frame layout and the result codes are described in
// protocol/instrument_link.h.
#pragma once

#include "platform/wintypes.h"

// The frame layout (see protocol/instrument_link.h), byte offsets from the frame's start.
inline constexpr int FRAME_START = 0;    // the start byte, always 0x00
inline constexpr int FRAME_ADDRESS = 1;  // the network address
inline constexpr int FRAME_LENGTH = 2;   // 16 bits, low byte first: the bytes that follow it
inline constexpr int FRAME_COMMAND = 4;
inline constexpr int FRAME_PARAM = 5;
inline constexpr int FRAME_ELEMENT = 6;
inline constexpr int FRAME_DATA = 7;  // the first data byte; the checksum follows the data
// Start, address and length: what a reader needs before it knows a frame's length.
inline constexpr int FRAME_HEADER_BYTES = 4;
// A frame without data: the header, command, param, element and checksum.
inline constexpr int FRAME_OVERHEAD = 8;

// The reply bytes that a read may fill: a read asks for at most this many.
inline constexpr int LINK_READ_SIZE = 256;
// Cleared before every read, so a silent line leaves a zero length field behind; bytes from
// here on keep what an earlier reply left in the buffer.
inline constexpr int LINK_CLEARED_REPLY_BYTES = 128;

// Writes the request frame for `address`, `command`, `param`, `element` and the first
// `dataCount` bytes of `data` into `frame` and returns its length (dataCount + 8). Only the
// low 8 bits of address, command, param and element are sent. `dataCount` must lie within
// 0..LINK_MAX_DATA (the caller refuses other counts before building).
int BuildRequestFrame(BYTE* frame, int address, int command, int param, int element, const BYTE* data, int dataCount);

// Prepares `frame` for the next read: its first LINK_CLEARED_REPLY_BYTES bytes become zero.
void ClearReplyFrame(BYTE* frame);

// The frame length that the reply's length field declares (the field plus 4); 4 for a
// silent line. It may exceed LINK_BUFFER_SIZE: the field comes from the line.
int DeclaredReplyLength(const BYTE* frame);

// The address, param and element that a frame carries.
int FrameAddress(const BYTE* frame);
int FrameParam(const BYTE* frame);
int FrameElement(const BYTE* frame);

// Whether the first `count` bytes of `frame` hold a whole frame that is sound by its own
// fields: as long as its length field declares (with room for command, param, element and
// checksum), start byte and checksum right, a normal or an error reply of the address, param
// and element it names. A frame meant for an exchange other than the one a read was for.
bool IsWellFormedFrame(const BYTE* frame, int count);

// Judges the reply in `frame` against the request's `address`, `param` and `element`, on the
// buffer alone (how many bytes a read delivered plays no part), and returns the result code:
// LINK_NO_REPLY, LINK_BAD_FRAME, an error reply's code, or LINK_OK. The three values are
// compared whole, so a value outside 0..255 never matches.
int ValidateReplyFrame(const BYTE* frame, int address, int param, int element);
