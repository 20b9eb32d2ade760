// The error and byte counters a Linux serial driver keeps for a line (TIOCGICOUNT), used only
// where the driver is known to keep them, and the seam through which the scan reads them.
//
// Every driver answers TIOCGICOUNT with the whole record, but each fills only some of its
// fields and leaves the others at zero: a zero there may mean "none" or "not counted". So a
// field is taken only from the drivers below, named as sysfs names the driver of the tty's
// device (ReadTerminalDriver in platform/ports/linux/usb_sysfs.h); every other field and every
// other driver is unknown (absent), never zero.
//
//   driver       framing parity overrun breaks bufferOverrun received sent
//   serial8250      x      x       x      x         x           x      x    8250/16550 UARTs (ttyS)
//   serial          x      x       x      x         x           x      x    the same UARTs found on PNP or PCI
//   ftdi_sio        x      x       x      x                     x      x    FTDI converters (ttyUSB)
//   cdc_acm         x      x       x      x                                 USB modems (ttyACM)
//
// What the counts count differs: an 8250 counts each character, ftdi_sio each USB packet (up to
// 62 characters) that carries the error, and both count a break in place of a parity error and
// a parity error in place of a framing error; cdc_acm counts each notification the device sends,
// and a device that never reports errors leaves its counts at zero. So a count is a lower bound
// of the characters hit, and a rise means errors happened.
//
// Drivers looked at that keep none of these fields: pl2303 and ch341 (ch341-uart) count only
// the modem lines; cp210x counts errors only in an event mode that it does not always turn on
// (and older kernels not at all), so its zeros say nothing. A pseudo-terminal answers ENOTTY.
#pragma once

#include <linux/serial.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ports/line_counters.h"

namespace serial {

// Which fields of LineCounters a driver keeps (a row of the table above).
struct KeptCounters {
  bool framing = false;
  bool parity = false;
  bool overrun = false;
  bool breaks = false;
  bool bufferOverrun = false;
  bool received = false;
  bool sent = false;

  bool operator==(const KeptCounters&) const = default;
};

// The row of `driver`; none kept for a driver not in the table.
KeptCounters CountersKeptBy(std::string_view driver);

// The fields of TIOCGICOUNT's record `record` that `driver` keeps; the others absent.
LineCounters CountersFromRecord(const serial_icounter_struct& record, std::string_view driver);

// The counters of the terminal open as `fd` whose device's driver is `driver`: TIOCGICOUNT,
// keeping what the driver keeps. All absent, with no call, for a driver that keeps none, and when
// the call fails (ENOTTY from a pseudo-terminal, EINVAL from a driver without counters): the
// counters are missing then, which is no fault of the port.
LineCounters ReadLineCounters(int fd, std::string_view driver);

// Where a port's counters come from. A pseudo-terminal has none, so a test that runs the scan on
// one gives counters of its own through this seam (platform/serial/fake/given_line_counters.h).
class LineCounterSource {
 public:
  virtual ~LineCounterSource() = default;
  // The counters of the terminal device `device` (the path the port was opened by), open as
  // `fd`.
  virtual LineCounters Read(int fd, const std::string& device) = 0;
};

// The system's: the driver that sysfs under `sysfsRoot` names for the device, looked up at each
// reading, then ReadLineCounters. It keeps nothing that changes, so one serves any number of
// ports at once.
class SystemLineCounters final : public LineCounterSource {
 public:
  explicit SystemLineCounters(std::filesystem::path sysfsRoot = "/sys") : sysfsRoot_(std::move(sysfsRoot)) {}
  LineCounters Read(int fd, const std::string& device) override;

 private:
  std::filesystem::path sysfsRoot_;
};

}  // namespace serial
