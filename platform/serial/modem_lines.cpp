/*
 * A process-wide ModemLines whose Clear lowers the masked lines with TIOCMBIC and reports errno on
 * failure.
 */
#include "platform/serial/modem_lines.h"

#include <sys/ioctl.h>

#include <cerrno>

namespace serial {

namespace {

class SystemLines final : public ModemLines {
 public:
  int Clear(int fd, int lines) override { return ::ioctl(fd, TIOCMBIC, &lines) == 0 ? 0 : errno; }
};

}  // namespace

ModemLines& SystemModemLines() {
  static SystemLines lines;
  return lines;
}

}  // namespace serial
