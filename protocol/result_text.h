// The log text for the result of an identification that found no instrument but something
// else: an error the instrument reported, a bad frame, a port that failed. Every caller that
// lists results (the search window's log, a report) takes its texts from here.
#pragma once

#include "platform/wintypes.h"

// The string-table id of the text for `result`. INSTRUMENT_NOT_READY, INSTRUMENT_NO_PARAM,
// INSTRUMENT_DATA_NOT_READY, INSTRUMENT_FAULTY, LINK_BAD_FRAME and LINK_PORT_ERROR have texts
// of their own; every other code reads as a general exchange error. LINK_OK and LINK_NO_REPLY
// are not errors and have no text here.
UINT LinkResultTextId(int result);
