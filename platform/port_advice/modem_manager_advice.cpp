#include "platform/port_advice/modem_manager_advice.h"

#include "platform/port_advice/running_programs.h"

namespace serial {

namespace {

// Which device the rule matches: the adapter's ids, so it holds on every USB port and under
// every tty number; the kernel name ("ttyUSB0") when the ids are not known.
std::string RuleMatch(const std::string& path, const std::optional<UsbFacts>& usb) {
  if (usb && usb->vid && usb->pid) {
    return "ATTRS{idVendor}==\"" + *usb->vid + "\", ATTRS{idProduct}==\"" + *usb->pid + "\"";
  }
  return "KERNEL==\"" + std::filesystem::path(path).filename().string() + "\"";
}

}  // namespace

bool ModemManagerMayHold(const OpenedTerminal& opened, const std::filesystem::path& procRoot) {
  const bool busy = opened.failure == OpenFailure::kBusy || opened.failure == OpenFailure::kStaleMark;
  const bool otherHolder = !opened.holderName.empty() && opened.holderName != kModemManager;
  return busy && !otherHolder && ProgramRuns(kModemManager, procRoot);
}

std::string ModemManagerAdvice(const std::string& path, const std::optional<UsbFacts>& usb) {
  return std::string(kModemManager) +
         " runs and opens serial adapters to look for modems; if it holds this one, make it leave the adapter "
         "alone with the udev property ENV{ID_MM_DEVICE_IGNORE}=\"1\": put the line " +
         RuleMatch(path, usb) +
         ", ENV{ID_MM_DEVICE_IGNORE}=\"1\" in /etc/udev/rules.d/70-instrument-adapters.rules, run \"sudo udevadm "
         "control --reload\" and plug the adapter in again";
}

}  // namespace serial
