// Identification: three read-parameter requests (name, program date, maker) and the rules
// that put their replies into display form. Reply bytes go into the texts unchanged, one
// character each, in code page 1251 like every text of the program.
#include "protocol/instrument_link.h"
#include "res/resource.h"

namespace {

constexpr int kParamName = 0;
constexpr int kParamDate = 1;
constexpr int kParamMaker = 2;
constexpr int kFirstDataByte = 7;

bool IsDigit(BYTE b) { return b >= 0x30 && b <= 0x39; }

}  // namespace

int CInstrumentLink::Identify(int port, int address) {
  m_portNumber = port;

  const int result = Exchange(address, CMD_READ_PARAM, kParamName, 0, 0);
  if (result != LINK_OK) return result;
  m_name = "";
  CollectText(m_name);
  ApplyModelRule();

  // Past the name request a failure is not reported: the instrument is listed with what could
  // be read, and the failed text stays empty.
  const int dateResult = Exchange(address, CMD_READ_PARAM, kParamDate, 0, 0);
  m_date = "";
  if (dateResult != LINK_OK) return LINK_OK;
  CollectText(m_date);
  ApplyDateRule();

  const int makerResult = Exchange(address, CMD_READ_PARAM, kParamMaker, 0, 0);
  m_maker = "";
  if (makerResult != LINK_OK) return LINK_OK;
  CollectText(m_maker);
  ApplyMakerRule();
  return LINK_OK;
}

// Appends the reply's data bytes, 7 up to the one before the checksum, skipping zero bytes.
// m_rxLength is at most LINK_BUFFER_SIZE in any reply that validated.
void CInstrumentLink::CollectText(CString& text) const {
  for (int i = kFirstDataByte; i < m_rxLength - 1; ++i) {
    if (m_rxFrame[i] != 0) text += static_cast<char>(m_rxFrame[i]);
  }
}

// True when the frame bytes from `first` on hold `letters`, compared byte by byte. The bytes
// compared are fixed positions whatever the reply's length.
bool CInstrumentLink::FrameHolds(int first, const char* letters) const {
  for (int i = 0; letters[i] != '\0'; ++i) {
    if (m_rxFrame[first + i] != static_cast<BYTE>(letters[i])) return false;
  }
  return true;
}

// A model code in data bytes 7..9 becomes the model's Russian name followed by bytes 10..12.
// Both tests read the same reply, so at most one applies.
void CInstrumentLink::ApplyModelRule() {
  if (FrameHolds(kFirstDataByte, "ZRN")) {
    m_name.LoadString(IDS_MODEL_ZRN);
    AppendModelNumber();
  }
  if (FrameHolds(kFirstDataByte, "PVT")) {
    m_name.LoadString(IDS_MODEL_PVT);
    AppendModelNumber();
  }
}

// Bytes 10..12 as they are, zero bytes included, so the model's name always grows by three
// characters; data bytes after byte 12 are dropped.
void CInstrumentLink::AppendModelNumber() {
  for (int i = 10; i <= 12; ++i) m_name += static_cast<char>(m_rxFrame[i]);
}

// A date of exactly six digits gets its dots: 150304 becomes 15.03.04.
void CInstrumentLink::ApplyDateRule() {
  if (m_rxLength != 14) return;
  for (int i = 7; i <= 12; ++i) {
    if (!IsDigit(m_rxFrame[i])) return;
  }
  m_date = "";
  m_date += static_cast<char>(m_rxFrame[7]);
  m_date += static_cast<char>(m_rxFrame[8]);
  m_date += '.';
  m_date += static_cast<char>(m_rxFrame[9]);
  m_date += static_cast<char>(m_rxFrame[10]);
  m_date += '.';
  m_date += static_cast<char>(m_rxFrame[11]);
  m_date += static_cast<char>(m_rxFrame[12]);
}

// The maker code in data bytes 7..12 becomes the maker's Russian name; nothing is appended.
void CInstrumentLink::ApplyMakerRule() {
  if (FrameHolds(kFirstDataByte, "VELTRA")) m_maker.LoadString(IDS_MAKER);
}
