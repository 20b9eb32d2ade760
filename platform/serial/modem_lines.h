// The modem-control lines of a terminal device (DTR, RTS) behind a seam. A pseudo-terminal has
// none, so a test that runs on one installs a recorder here to see what a real adapter would
// have been told.
#pragma once

namespace serial {

class ModemLines {
 public:
  virtual ~ModemLines() = default;
  // Clears the lines in `lines` (a mask of TIOCM_DTR, TIOCM_RTS, ...) on `fd`; 0 on success,
  // otherwise the errno (ENOTTY or EINVAL from a device that has no modem lines).
  virtual int Clear(int fd, int lines) = 0;
};

// The system's own calls (TIOCMBIC). Stateless, so it may serve any number of ports at once.
ModemLines& SystemModemLines();

}  // namespace serial
