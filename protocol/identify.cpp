// Identification on the link: three read-parameter requests (name, program date, maker) on
// port COM`port`, with the identification rules of identity_rules.h.
#include "protocol/identity_rules.h"
#include "protocol/instrument_link.h"

namespace {

// The link's own exchanges and reply buffer as a parameter source.
class LinkParameters final : public CParameterSource {
 public:
  explicit LinkParameters(CInstrumentLink& link) : m_link(link) {}
  int ReadParameter(int address, int param) override { return m_link.Exchange(address, CMD_READ_PARAM, param, 0, 0); }
  const BYTE* ReplyFrame() const override { return m_link.m_rxFrame; }
  int ReplyLength() const override { return m_link.m_rxLength; }

 private:
  CInstrumentLink& m_link;
};

}  // namespace

int CInstrumentLink::Identify(int port, int address) {
  m_portNumber = port;
  LinkParameters parameters(*this);
  return IdentifyInstrument(parameters, address, m_name, m_date, m_maker);
}
