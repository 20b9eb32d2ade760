// Reply bytes go into the texts unchanged, one character each, in code page 1251 like every
// text of the program.
#include "protocol/identity_rules.h"

#include "protocol/frame_rules.h"
#include "protocol/instrument_link.h"
#include "res/resource.h"

namespace {

// Where the identity texts' codes sit among a reply's data bytes.
constexpr int kModelCode = FRAME_DATA;        // "ZRN" or "PVT", three bytes
constexpr int kModelNumber = FRAME_DATA + 3;  // three bytes after the model code
constexpr int kMakerCode = FRAME_DATA;        // "VELTRA"
constexpr int kDateDigits = 6;                // DDMMYY, the whole data of a date reply

bool IsDigit(BYTE b) { return b >= 0x30 && b <= 0x39; }

// Appends the data bytes, up to the one before the checksum, skipping zero bytes.
void AppendDataBytes(const BYTE* frame, int length, CString& text) {
  for (int i = FRAME_DATA; i < length - 1; ++i) {
    if (frame[i] != 0) text += static_cast<char>(frame[i]);
  }
}

// True when the frame bytes from `first` on hold `letters`, compared byte by byte. The bytes
// compared are fixed positions whatever the reply's length.
bool FrameHolds(const BYTE* frame, int first, const char* letters) {
  for (int i = 0; letters[i] != '\0'; ++i) {
    if (frame[first + i] != static_cast<BYTE>(letters[i])) return false;
  }
  return true;
}

// The model number's three bytes as they are, zero bytes included, so the model's name always
// grows by three characters; data bytes after them are dropped.
void AppendModelNumber(const BYTE* frame, CString& name) {
  for (int i = kModelNumber; i < kModelNumber + 3; ++i) name += static_cast<char>(frame[i]);
}

// Both tests read the same reply, so at most one applies.
void ApplyModelRule(const BYTE* frame, CString& name) {
  if (FrameHolds(frame, kModelCode, "ZRN")) {
    name.LoadString(IDS_MODEL_ZRN);
    AppendModelNumber(frame, name);
  }
  if (FrameHolds(frame, kModelCode, "PVT")) {
    name.LoadString(IDS_MODEL_PVT);
    AppendModelNumber(frame, name);
  }
}

// A date of exactly six digits gets its dots: 150304 becomes 15.03.04.
void ApplyDateRule(const BYTE* frame, int length, CString& date) {
  if (length != FRAME_OVERHEAD + kDateDigits) return;
  for (int i = FRAME_DATA; i < FRAME_DATA + kDateDigits; ++i) {
    if (!IsDigit(frame[i])) return;
  }
  date = "";
  for (int i = 0; i < kDateDigits; ++i) {
    if (i == 2 || i == 4) date += '.';
    date += static_cast<char>(frame[FRAME_DATA + i]);
  }
}

}  // namespace

void NameFromReply(const BYTE* frame, int length, CString& name) {
  name = "";
  AppendDataBytes(frame, length, name);
  ApplyModelRule(frame, name);
}

void DateFromReply(const BYTE* frame, int length, CString& date) {
  date = "";
  AppendDataBytes(frame, length, date);
  ApplyDateRule(frame, length, date);
}

// Nothing is appended to the maker's name.
void MakerFromReply(const BYTE* frame, int length, CString& maker) {
  maker = "";
  AppendDataBytes(frame, length, maker);
  if (FrameHolds(frame, kMakerCode, "VELTRA")) maker.LoadString(IDS_MAKER);
}

int IdentifyInstrument(CParameterSource& source, int address, CString& name, CString& date, CString& maker) {
  const int result = source.ReadParameter(address, PARAM_NAME);
  if (result != LINK_OK) return result;
  NameFromReply(source.ReplyFrame(), source.ReplyLength(), name);

  const int dateResult = source.ReadParameter(address, PARAM_DATE);
  date = "";
  if (dateResult != LINK_OK) return LINK_OK;
  DateFromReply(source.ReplyFrame(), source.ReplyLength(), date);

  const int makerResult = source.ReadParameter(address, PARAM_MAKER);
  maker = "";
  if (makerResult != LINK_OK) return LINK_OK;
  MakerFromReply(source.ReplyFrame(), source.ReplyLength(), maker);
  return LINK_OK;
}
