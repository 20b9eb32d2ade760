// Building a request frame and validating a reply frame, on the link's own buffers.
#include "protocol/frame_rules.h"
#include "protocol/instrument_link.h"

void CInstrumentLink::BuildRequest(int address, int command, int param, int element, int dataCount) {
  m_txLength = BuildRequestFrame(m_txFrame, address, command, param, element, m_txData, dataCount);
}

// m_rxLength becomes the declared length whatever the verdict.
int CInstrumentLink::ValidateReply(int address, int param, int element) {
  m_rxLength = DeclaredReplyLength(m_rxFrame);
  return ValidateReplyFrame(m_rxFrame, address, param, element);
}
