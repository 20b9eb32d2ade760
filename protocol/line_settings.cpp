/*
 * Writes the link's fixed line settings and read and write timeouts into records the caller owns.
 * Neither function reads its argument, so the two can be called in either order and on fresh,
 * uninitialised records.
 */
#include "protocol/line_settings.h"

#include <cstring>

void FillLinkLineSettings(DCB& settings) {
  // Zeroing first leaves every DCB field not set below, such as the XON, XOFF, error and
  // end-of-file characters, at zero. It also clears the flag bits that have no line of their own
  // here.
  std::memset(&settings, 0, sizeof settings);
  settings.DCBlength = sizeof settings;
  settings.BaudRate = 9600;
  settings.fBinary = 1;
  settings.fParity = 0;
  settings.fOutxCtsFlow = 0;
  settings.fOutxDsrFlow = 0;
  settings.fDtrControl = DTR_CONTROL_DISABLE;
  settings.fDsrSensitivity = 0;
  settings.fTXContinueOnXoff = 0;
  settings.fOutX = 0;
  settings.fInX = 0;
  settings.fErrorChar = 0;
  settings.fNull = 0;
  settings.fRtsControl = RTS_CONTROL_DISABLE;
  settings.fAbortOnError = 0;
  settings.XonLim = 0;
  settings.XoffLim = 0;
  settings.ByteSize = 8;
  settings.Parity = NOPARITY;
  settings.StopBits = ONESTOPBIT;
}

void FillLinkTimeouts(COMMTIMEOUTS& timeouts) {
  timeouts.ReadIntervalTimeout = LINK_READ_INTERVAL_MS;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = LINK_READ_TOTAL_MS;
  timeouts.WriteTotalTimeoutMultiplier = 10;
  timeouts.WriteTotalTimeoutConstant = 100;
}
