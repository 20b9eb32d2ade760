/*
 * Maps a link result code to a string-table id by a linear search of a short table. Codes not
 * listed fall back to the general exchange error text.
 */
#include "protocol/result_text.h"

#include "protocol/instrument_link.h"
#include "res/resource.h"

namespace {

struct ResultText {
  int result;
  UINT textId;
};

// Result codes that have a text of their own.
constexpr ResultText kResultTexts[] = {
    {INSTRUMENT_NOT_READY, IDS_ERR_NOT_READY},    {INSTRUMENT_NO_PARAM, IDS_ERR_NO_PARAM},
    {INSTRUMENT_DATA_NOT_READY, IDS_ERR_NO_DATA}, {INSTRUMENT_FAULTY, IDS_ERR_FAULTY},
    {LINK_BAD_FRAME, IDS_ERR_CHECKSUM},           {LINK_PORT_ERROR, IDS_ERR_PORT},
};

}  // namespace

UINT LinkResultTextId(int result) {
  for (const ResultText& entry : kResultTexts) {
    if (entry.result == result) return entry.textId;
  }
  // Any code not in the table lands here, for example an instrument error code of 1, or LINK_OK
  // and LINK_NO_REPLY if a caller passes them.
  return IDS_ERR_EXCHANGE;
}
