// The identification rules: which parameters name an instrument, and how their replies become
// the texts of a log line (name, program date, maker). CInstrumentLink applies them to its own
// exchanges; another caller applies them to a port of its own through CParameterSource. They
// keep no state.
#pragma once

#include "platform/text/cstring.h"
#include "platform/wintypes.h"

// The read-parameter numbers of the three identity texts.
inline constexpr int PARAM_NAME = 0;
inline constexpr int PARAM_DATE = 1;
inline constexpr int PARAM_MAKER = 2;

// Asks an instrument for one parameter and keeps the reply.
class CParameterSource {
 public:
  // One CMD_READ_PARAM request for `param` (element 0, no data) to `address`; returns the
  // result code of the exchange (see protocol/instrument_link.h).
  virtual int ReadParameter(int address, int param) = 0;
  // The reply buffer (LINK_BUFFER_SIZE bytes) and the frame length its length field declares,
  // as the last ReadParameter left them.
  virtual const BYTE* ReplyFrame() const = 0;
  virtual int ReplyLength() const = 0;

 protected:
  ~CParameterSource() = default;
};

// Reads the name, program date and maker of the instrument at `address`. Returns the code of
// the name request when that failed (the three texts are then untouched), otherwise LINK_OK.
// Past the name a failure is not reported: the instrument is listed with what could be read.
// A failed date request leaves the date empty and the maker untouched; a failed maker
// request leaves the maker empty.
int IdentifyInstrument(CParameterSource& source, int address, CString& name, CString& date, CString& maker);

// The text rules, each on a reply that validated as LINK_OK (`length` is its declared frame
// length, at most LINK_BUFFER_SIZE):
// the name: the data bytes without zero bytes; a model code ZRN or PVT in data bytes 7..9
// becomes the model's name followed by bytes 10..12 as they are.
void NameFromReply(const BYTE* frame, int length, CString& name);
// the date: the data bytes without zero bytes; exactly six digits become DD.MM.YY.
void DateFromReply(const BYTE* frame, int length, CString& date);
// the maker: the data bytes without zero bytes; the maker code VELTRA becomes its name.
void MakerFromReply(const BYTE* frame, int length, CString& maker);
