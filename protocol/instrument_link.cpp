#include "protocol/instrument_link.h"

// The frame buffers start zeroed and stay so wherever no request or reply has reached; the
// lengths, the port number and the port table start at zero too, though every operation
// writes them before it reads them.
CInstrumentLink::CInstrumentLink()
    : m_txFrame{}, m_rxFrame{}, m_txData{}, m_txLength(0), m_rxLength(0), m_portNumber(0), m_ports{} {}
