// Building a request frame and validating a reply frame.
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

void CInstrumentLink::BuildRequest(int address, int command, int param, int element, int dataCount) {
  const int length = dataCount + 4;  // command, param, element, data and checksum
  m_txFrame[0] = 0;
  m_txFrame[1] = LowByte(address);
  m_txFrame[2] = LowByte(length);  // length field, low byte first
  m_txFrame[3] = LowByte(length >> 8);
  m_txFrame[4] = LowByte(command);
  m_txFrame[5] = LowByte(param);
  m_txFrame[6] = LowByte(element);
  for (int i = 0; i < dataCount; ++i) m_txFrame[7 + i] = m_txData[i];
  m_txFrame[7 + dataCount] = Checksum(m_txFrame, 7 + dataCount);
  m_txLength = dataCount + 8;
}

// The reply is judged on the buffer alone: how many bytes the read delivered plays no part.
// Address, param and element are compared with the whole argument values.
int CInstrumentLink::ValidateReply(int address, int param, int element) {
  m_rxLength = m_rxFrame[2] + 256 * m_rxFrame[3] + 4;
  if (m_rxLength == 4) return LINK_NO_REPLY;
  // The length field comes from the line: a frame declared longer than the reply buffer is
  // refused here, before the checksum reads it, so neither the checksum nor the text
  // collection of a reply accepted here ever reads past m_rxFrame.
  if (m_rxLength > LINK_BUFFER_SIZE) return LINK_BAD_FRAME;
  if (Checksum(m_rxFrame, m_rxLength - 1) != m_rxFrame[m_rxLength - 1]) return LINK_BAD_FRAME;
  if (m_rxFrame[0] != 0) return LINK_BAD_FRAME;
  if (m_rxFrame[1] != address) return LINK_BAD_FRAME;
  if (m_rxFrame[5] != param) return LINK_BAD_FRAME;
  if (m_rxFrame[6] != element) return LINK_BAD_FRAME;
  if (m_rxFrame[4] == REPLY_ERROR) return m_rxFrame[7];
  return LINK_OK;
}
