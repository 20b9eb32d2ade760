/*
 * Turns a driver name into the set of TIOCGICOUNT fields that driver is trusted to keep, then
 * reads them. SystemLineCounters::Read asks sysfs for the tty's driver. ReadLineCounters skips the
 * ioctl for a driver that keeps nothing. CountersFromRecord copies each kept field and leaves the
 * rest absent.
 */
#include "platform/serial/line_counter_source.h"

#include <sys/ioctl.h>

#include <array>
#include <optional>

#include "platform/ports/linux/usb_sysfs.h"

namespace serial {

namespace {

struct DriverRow {
  std::string_view driver;
  KeptCounters kept;
};

// Every field kept, shared by the two 8250 driver names.
constexpr KeptCounters kAll{true, true, true, true, true, true, true};

// The table of the header, row by row.
constexpr std::array kDrivers{
    DriverRow{"serial8250", kAll},
    DriverRow{"serial", kAll},
    DriverRow{
        "ftdi_sio",
        KeptCounters{.framing = true, .parity = true, .overrun = true, .breaks = true, .received = true, .sent = true}},
    DriverRow{"cdc_acm", KeptCounters{.framing = true, .parity = true, .overrun = true, .breaks = true}},
};

// The kernel keeps each count as an unsigned 32-bit number and hands it over as an int.
std::optional<std::uint32_t> Kept(bool kept, int count) {
  if (!kept) return std::nullopt;
  // The cast keeps the bit pattern, so a count past INT_MAX that arrived negative gets its
  // unsigned value back: -1 becomes 4294967295.
  return static_cast<std::uint32_t>(count);
}

}  // namespace

KeptCounters CountersKeptBy(std::string_view driver) {
  for (const DriverRow& row : kDrivers)
    if (row.driver == driver) return row.kept;
  // An unlisted driver such as cp210x gets the all-false default, which ReadLineCounters compares
  // against.
  return KeptCounters{};
}

LineCounters CountersFromRecord(const serial_icounter_struct& record, std::string_view driver) {
  const KeptCounters kept = CountersKeptBy(driver);
  return LineCounters{
      .framing = Kept(kept.framing, record.frame),
      .parity = Kept(kept.parity, record.parity),
      .overrun = Kept(kept.overrun, record.overrun),
      .breaks = Kept(kept.breaks, record.brk),
      .bufferOverrun = Kept(kept.bufferOverrun, record.buf_overrun),
      .received = Kept(kept.received, record.rx),
      .sent = Kept(kept.sent, record.tx),
  };
}

LineCounters ReadLineCounters(int fd, std::string_view driver) {
  // Equality with the all-false row means nothing would be kept, so the ioctl is not made at all.
  if (CountersKeptBy(driver) == KeptCounters{}) return LineCounters{};
  serial_icounter_struct record{};
  if (::ioctl(fd, TIOCGICOUNT, &record) != 0) return LineCounters{};
  return CountersFromRecord(record, driver);
}

LineCounters SystemLineCounters::Read(int fd, const std::string& device) {
  const std::optional<std::string> driver = ReadTerminalDriver(device, sysfsRoot_);
  // When sysfs names no driver for the device, every counter is absent.
  return driver ? ReadLineCounters(fd, *driver) : LineCounters{};
}

}  // namespace serial
