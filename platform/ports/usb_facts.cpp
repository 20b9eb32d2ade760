/*
 * Builds an adapter's display name from its product, or "USB vid:pid" with "?" for an absent id,
 * plus any serial number.
 */
#include "platform/ports/usb_facts.h"

namespace serial {

std::string AdapterName(const UsbFacts& usb) {
  std::string name = usb.product ? *usb.product : "USB " + usb.vid.value_or("?") + ":" + usb.pid.value_or("?");
  if (usb.serial) name += ", serial " + *usb.serial;
  return name;
}

}  // namespace serial
