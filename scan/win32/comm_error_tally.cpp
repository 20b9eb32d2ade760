#include "scan/win32/comm_error_tally.h"

#include <cstdint>
#include <optional>

namespace scan {

namespace {

// The flags the port raised since the last call, which clears them; nullopt when it does not
// answer.
std::optional<DWORD> TakeErrors(HANDLE port) {
  DWORD errors = 0;
  if (!ClearCommError(port, &errors, nullptr)) return std::nullopt;
  return errors;
}

void Count(std::optional<std::uint32_t>& counter, DWORD errors, DWORD flag) {
  counter = static_cast<std::uint32_t>(counter.value_or(0) + ((errors & flag) != 0 ? 1u : 0u));
}

}  // namespace

CommErrorTally::CommErrorTally(HANDLE port) : port_(port) {
  if (TakeErrors(port_)) Add(0);
}

bool CommErrorTally::AfterRead() {
  const std::optional<DWORD> errors = TakeErrors(port_);
  if (!errors) return false;
  Add(*errors);
  return true;
}

void CommErrorTally::Add(DWORD errors) {
  Count(counters_.framing, errors, CE_FRAME);
  Count(counters_.parity, errors, CE_RXPARITY);
  Count(counters_.overrun, errors, CE_OVERRUN);
  Count(counters_.breaks, errors, CE_BREAK);
  Count(counters_.bufferOverrun, errors, CE_RXOVER);
}

}  // namespace scan
